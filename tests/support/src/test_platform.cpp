/*
 * Replaces the platform and its social link with queues and recorded calls, so that a test decides
 * when and how each asynchronous operation ends. A call stores its arguments, hands back a pending
 * handle and keeps the matching completer, through which the test later delivers a value or an
 * error. JSON requests and instance connections are addressed by the order of their calls,
 * starting at 0, while social connections are settled through the latest one.
 */
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::test {

std::optional<proto::SocialServerMessage> FakeSocialLink::try_recv() {
  if (inbound.empty()) return std::nullopt;
  proto::SocialServerMessage message = std::move(inbound.front());
  inbound.pop_front();
  return message;
}

session::SendResult FakeSocialLink::send(proto::SocialClientMessage message) {
  // A refused message is not added to sent, and open keeps its value.
  if (refuse_sends) return ferrow::fail(session::TransportError::connection_closed());
  sent.push_back(std::move(message));
  return {};
}

void FakeSocialLink::end(std::optional<session::SocialDisconnectReason> why) {
  open = false;
  reason = std::move(why);
}

session::PendingJson TestPlatform::spawn_json_request(std::string url,
                                                      std::vector<session::JsonHeader> headers,
                                                      session::JsonValue body) {
  requests.push_back({std::move(url), std::move(headers), std::move(body)});
  auto [handle, completer] = session::PendingJson::make({});
  request_completers_.emplace_back(std::move(completer));
  return std::move(handle);
}

session::PendingTransport TestPlatform::connect_instance(std::string address, std::string token) {
  instance_connects.push_back({std::move(address), std::move(token)});
  // A queued result settles the connection at once, yet an empty completer is still stored so that
  // indexes match instance_connects. With one result queued and two calls, call 0 is already
  // finished and finish_instance(0) does nothing, while call 1 waits for finish_instance(1).
  if (!instance_results.empty()) {
    Result<session::TransportPtr> result = std::move(instance_results.front());
    instance_results.pop_front();
    instance_completers_.emplace_back(std::nullopt);
    return session::PendingTransport::finished(std::move(result));
  }
  auto [handle, completer] = session::PendingTransport::make({});
  instance_completers_.emplace_back(std::move(completer));
  return std::move(handle);
}

bool TestPlatform::open_url(std::string_view url) {
  opened_urls.emplace_back(url);
  // Queued answers are used up before the default applies: with false queued and a default of
  // true, the first call gives false and the second true.
  if (open_url_answers.empty()) return open_url_default;
  const bool answer = open_url_answers.front();
  open_url_answers.pop_front();
  return answer;
}

std::optional<std::string> TestPlatform::take_auth_callback() {
  if (auth_callbacks.empty()) return std::nullopt;
  std::string callback = std::move(auth_callbacks.front());
  auth_callbacks.pop_front();
  return callback;
}

session::PendingSocialLink TestPlatform::connect_social(std::string url, std::string token) {
  connects.emplace_back(std::move(url), std::move(token));
  auto [handle, completer] = session::PendingSocialLink::make({});
  completers.push_back(std::move(completer));
  return std::move(handle);
}

void TestPlatform::finish_request(std::size_t i, Result<session::JsonValue> result) {
  // An index without a call, or one already finished or abandoned, is ignored.
  if (i >= request_completers_.size() || !request_completers_[i]) return;
  request_completers_[i]->finish(std::move(result));
  request_completers_[i].reset();
}

void TestPlatform::complete(std::size_t i, session::JsonValue reply) {
  finish_request(i, std::move(reply));
}

void TestPlatform::fail(std::size_t i, std::string text) {
  // The namespace is needed, as a plain fail would find this member function.
  finish_request(i, ferrow::fail(std::move(text)));
}

void TestPlatform::abandon(std::size_t i) {
  // Destroying a completer that never delivered ends its task without a result.
  if (i < request_completers_.size()) request_completers_[i].reset();
}

void TestPlatform::finish_instance(std::size_t i, Result<session::TransportPtr> result) {
  if (i >= instance_completers_.size() || !instance_completers_[i]) return;
  instance_completers_[i]->finish(std::move(result));
  instance_completers_[i].reset();
}

// Needs an earlier connect_social call, because it settles the last completer. The returned link
// is the one the connection delivers, so the test can fill inbound and read sent while the code
// under test uses it.
std::shared_ptr<FakeSocialLink> TestPlatform::succeed() {
  auto link = std::make_shared<FakeSocialLink>();
  completers.back().finish(session::SocialLinkPtr(link));
  return link;
}

void TestPlatform::refuse(std::string text) {
  completers.back().finish(ferrow::fail(std::move(text)));
}

}  // namespace ferrow::test
