// Writes the seed corpus of every fuzz target: ferrow-fuzz-seeds DIR puts
// DIR/<target>/<n>.bin, made from the sample messages the tests use and from
// small inputs of each target's own shape.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <lz4.h>
#include <lz4frame.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/test_support/server_samples.hpp"
#include "ferrow/test_support/wire_samples.hpp"

namespace {

using namespace ferrow;
using Bytes = std::vector<std::uint8_t>;

// Each char becomes one byte, taken modulo 256, so "\xE2" in a literal arrives as 0xE2 even where
// char is signed.
Bytes bytes_of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Nothing is put between the parts, neither a length nor a separator, so a target that reads
// several messages from one input has to find where each ends by decoding it.
Bytes joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Hands out the seed numbers, one count for each target. The counts start empty in every run, so a
// second run into the same directory overwrites 0.bin, 1.bin and so on, and leaves files with
// higher numbers from an earlier, larger run where they are.
class Corpus {
 public:
  explicit Corpus(std::filesystem::path root) : root_(std::move(root)) {}

  void add(std::string_view target, const Bytes& input) {
    const std::filesystem::path dir = root_ / target;
    std::filesystem::create_directories(dir);
    // The map's operator[] makes a count of 0 for a target it has not met, so the first seed is
    // 0.bin. The reference lets the file name below use the old count and raise it in the same
    // step.
    std::size_t& count = counts_[std::string(target)];
    // Binary mode keeps a 0x0A byte in the input from being turned into two bytes on platforms
    // that translate line ends.
    std::ofstream out(dir / (std::to_string(count++) + ".bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
  }

  // Sums the adds of this run. Files already in the directory are not counted.
  [[nodiscard]] std::size_t total() const {
    std::size_t sum = 0;
    for (const auto& [name, count] : counts_) sum += count;
    return sum;
  }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::size_t> counts_;
};

Bytes lz4_frame(const Bytes& content, LZ4F_blockSizeID_t block_size, bool checksum) {
  // The zeroed struct gives LZ4's defaults for whatever is not set below; the library wants its
  // reserved fields zero.
  LZ4F_preferences_t prefs{};
  prefs.frameInfo.blockSizeID = block_size;
  prefs.frameInfo.contentChecksumFlag = checksum ? LZ4F_contentChecksumEnabled : LZ4F_noContentChecksum;
  // The bound holds only for the preferences it was asked with, so the same `prefs` must go to the
  // compress call.
  Bytes out(LZ4F_compressFrameBound(content.size(), &prefs));
  const std::size_t size = LZ4F_compressFrame(out.data(), out.size(), content.data(), content.size(), &prefs);
  // LZ4F reports an error through the returned size, as a value that is no length. It must be
  // tested before it is used; a failure gives an empty frame.
  out.resize(LZ4F_isError(size) ? 0 : size);
  return out;
}

// Builds the older LZ4 frame by hand: four fixed opening bytes, the compressed size in four bytes,
// then the content as a single block. The sizes pass through int, as LZ4's block calls take them.
Bytes lz4_legacy(const Bytes& content) {
  Bytes frame = {0x02, 0x21, 0x4C, 0x18};
  Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))));
  const int size =
      LZ4_compress_default(reinterpret_cast<const char*>(content.data()), reinterpret_cast<char*>(block.data()),
                           static_cast<int>(content.size()), static_cast<int>(block.size()));
  // The size goes low byte first: 300 is 0x12C and is written 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(size >> shift));
  // Only the bytes LZ4 filled are taken, since `block` was sized for the worst case.
  // LZ4_compress_default returns 0 when it fails, which leaves a size of zero and no block.
  frame.insert(frame.end(), block.begin(), block.begin() + std::max(size, 0));
  return frame;
}

// Collects the full snapshots among the samples, in their order, from the two messages that carry
// one: a world update that is a keyframe, and the reply to joining an instance. A delta update is
// passed over, because it holds only changes against a base.
std::vector<proto::WorldSnapshot> keyframes(const std::vector<proto::ServerMessage>& samples) {
  std::vector<proto::WorldSnapshot> found;
  for (const proto::ServerMessage& message : samples) {
    if (const auto* update = std::get_if<proto::server_msg::WorldUpdate>(&message)) {
      // std::get_if takes a pointer to a variant, so `value` is dereferenced first and the address
      // of what it holds is passed on.
      if (const auto* keyframe = std::get_if<proto::world_update::Keyframe>(&*update->value)) {
        found.push_back(keyframe->value);
      }
    }
    if (const auto* joined = std::get_if<proto::server_msg::InstanceJoined>(&message)) {
      found.push_back(*joined->snapshot);
    }
  }
  return found;
}

// Each sample gives two seeds, the bare body for server_message and the same body behind a
// compression byte for payload. Four compressed payload seeds follow, whose content is all the
// samples back to back.
void server_messages(Corpus& corpus, const std::vector<proto::ServerMessage>& samples) {
  for (const proto::ServerMessage& message : samples) {
    const Bytes body = proto::encode_server_message(message);
    corpus.add("server_message", body);
    // The payload target takes the first byte of its input as the compression byte; 0 goes before
    // a body that is sent as it is.
    Bytes raw = {0};
    raw.insert(raw.end(), body.begin(), body.end());
    corpus.add("payload", raw);
  }
  // Compressed bodies of every kind the link takes.
  const Bytes all = joined([&] {
    std::vector<Bytes> bodies;
    for (const proto::ServerMessage& message : samples) bodies.push_back(proto::encode_server_message(message));
    return bodies;
  }());
  // The frames differ in block size, in having a content checksum and in format. The last is a
  // current frame followed directly by a legacy one, so a decoder has to go on after the first
  // frame ends and meets the content twice.
  for (const Bytes& frame : {lz4_frame(all, LZ4F_max64KB, true), lz4_frame(all, LZ4F_max4MB, false),
                             lz4_legacy(all), joined({lz4_frame(all, LZ4F_max64KB, false), lz4_legacy(all)})}) {
    // 1 in the compression byte goes before LZ4 data, of either format.
    Bytes body = {1};
    body.insert(body.end(), frame.begin(), frame.end());
    corpus.add("payload", body);
  }
}

// Each snapshot gives three seeds: itself, a keyframe followed by a delta made to fit it, and that
// delta alone.
void world_updates(Corpus& corpus, const std::vector<proto::WorldSnapshot>& snapshots) {
  for (const proto::WorldSnapshot& keyframe : snapshots) {
    corpus.add("world_snapshot", proto::encode_world_snapshot(keyframe));
    proto::DeltaWorldSnapshot delta;
    delta.instance_id = keyframe.instance_id;
    delta.tick = keyframe.tick + 1;
    // The base must be the keyframe's own tick for the pair to fit: a keyframe at tick 100 gets a
    // delta with base_tick 100 and tick 101.
    delta.base_tick = keyframe.tick;
    // Flipped, so that the delta changes something whatever the keyframe holds.
    delta.in_match = !keyframe.in_match;
    delta.players.push_back(proto::delta_entry::Removed{keyframe.local_player.entity_id});
    const Bytes base = proto::encode_world_update(proto::world_update::Keyframe{keyframe});
    corpus.add("delta_apply", joined({base, proto::encode_world_update(proto::world_update::Delta{delta})}));
    // Here the delta comes without the keyframe that its base_tick names.
    corpus.add("delta_apply", proto::encode_world_update(proto::world_update::Delta{delta}));
  }
}

// A 40 x 40 map of four chunks with the world-entity stream, its end and a
// tile change, as one instance streams them.
void map_streams(Corpus& corpus) {
  // The metadata, the chunks and the end of the stream all carry this id, which makes them one
  // instance's streaming.
  constexpr std::uint64_t kInstance = 9;
  proto::MapTilesDetails map;
  map.width = 40;
  map.height = 40;
  map.map_seed = 1234;
  proto::StreamMetadata map_metadata;
  map_metadata.instance_id = kInstance;
  map_metadata.data_type = proto::StreamDataType::MapTiles;
  // Must equal the chunks sent below, cy 0 to 1 by cx 0 to 1, so 2 * 2 = 4.
  map_metadata.total_chunks = 4;
  map_metadata.details = map;
  proto::StreamMetadata entities_metadata;
  entities_metadata.instance_id = kInstance;
  entities_metadata.data_type = proto::StreamDataType::WorldEntities;
  entities_metadata.total_chunks = 1;
  entities_metadata.details = proto::WorldEntitiesDetails{};

  // Both announcements come before any chunk. The second seed relies on their places too: it
  // replaces entry 0 and inserts at entry 2.
  std::vector<Bytes> stream = {proto::encode_server_message(map_metadata),
                               proto::encode_server_message(entities_metadata)};
  for (std::uint64_t cy = 0; cy < 2; ++cy) {
    for (std::uint64_t cx = 0; cx < 2; ++cx) {
      // Each chunk carries the full kChunkTiles, whichever part of the map it covers. Walls at 0,
      // 7, 14 and so on keep the tiles from being all alike.
      std::vector<Tile> tiles(proto::kChunkTiles);
      for (std::size_t i = 0; i < tiles.size(); i += 7) tiles[i].kind = VolumeType::Wall;
      proto::StreamChunk chunk;
      chunk.instance_id = kInstance;
      chunk.data_type = proto::StreamDataType::MapTiles;
      chunk.payload = proto::MapTilesChunk{cx, cy, std::move(tiles)};
      stream.push_back(proto::encode_server_message(chunk));
    }
  }
  proto::StreamChunk entities;
  entities.instance_id = kInstance;
  entities.data_type = proto::StreamDataType::WorldEntities;
  entities.payload = proto::WorldEntitiesChunk{};
  stream.push_back(proto::encode_server_message(entities));
  stream.push_back(proto::encode_server_message(proto::server_msg::StreamingComplete{kInstance}));
  proto::TileChanged changed;
  // Within the map's 40 * 40 = 1600 tiles, and sent after the stream's end, so it changes a map
  // whose chunks have all been sent.
  changed.tile_idx = 41;
  stream.push_back(proto::encode_server_message(changed));
  corpus.add("map_stream", joined(stream));
  // The same map announced with one chunk past its edge.
  map_metadata.total_chunks = 5;
  stream[0] = proto::encode_server_message(map_metadata);
  proto::StreamChunk past_edge;
  past_edge.instance_id = kInstance;
  // The map's own chunks have cx 0 and 1, so 5 lies outside, and the chunk brings no tiles.
  past_edge.payload = proto::MapTilesChunk{5, 0, {}};
  // Entry 2 is just after the two announcements, so this chunk arrives before the real ones.
  stream.insert(stream.begin() + 2, proto::encode_server_message(past_edge));
  corpus.add("map_stream", joined(stream));
}

void social_messages(Corpus& corpus) {
  for (const proto::SocialServerMessage& message : test::social_server_samples()) {
    corpus.add("social_message", proto::encode_social_server_message(message));
  }
}

// The status takes two bytes, low byte first, and the body follows: 401 is 0x191 and becomes 91
// 01.
Bytes http_reply(std::uint16_t status, std::string_view body) {
  Bytes input = {static_cast<std::uint8_t>(status & 0xFF), static_cast<std::uint8_t>(status >> 8)};
  input.insert(input.end(), body.begin(), body.end());
  return input;
}

void http_replies(Corpus& corpus) {
  // Besides the well-formed answers there are an `error` given as a string and as an object, a
  // body of blanks only and an HTML page where JSON is expected.
  const std::pair<std::uint16_t, std::string_view> replies[] = {
      {200, R"({"access_token":"eyJhbGciOi.eyJzdWIiOi.c2ln","display_name":"Rook","user_id":7})"},
      {200, R"({"status":"pending"})"},
      {200, R"({"status":"complete","access_token":"tok","display_name":"Rook"})"},
      {200, R"({"authorize_url":"https://discord.example/oauth","state":"abc"})"},
      {200, R"({"address":"127.0.0.1:7778","token":"t0k","instance_id":9})"},
      {200, R"({"completed":true})"},
      {200, R"({"success":false,"error":"name taken"})"},
      {401, R"({"error":"Invalid token"})"},
      {400, R"({"error":{"code":3},"message":"Bad request body"})"},
      {500, " \n"},
      {404, "<!DOCTYPE html><html>not here</html>"},
  };
  for (const auto& [status, body] : replies) corpus.add("http_json", http_reply(status, body));
}

void manifests(Corpus& corpus) {
  // The adjacent raw literals join into one JSON text, with the manifest as an object with named
  // fields.
  corpus.add("update_manifest", bytes_of(R"({"manifest":{"manifest_version":1,"version":"0.3.3",)"
                                         R"("git_sha":"0123abcd","released_at":"2025-01-01T00:00:00Z",)"
                                         R"("platforms":{"linux-x86_64":{"url":"https://updates.example/ferrow",)"
                                         R"("sha256":"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff",)"
                                         R"("size":1048576}}},"signature":"AAAA"})"));
  // The same five fields as an array, known by their place alone: manifest version, version,
  // git_sha, released_at and an empty set of platforms.
  corpus.add("update_manifest",
             bytes_of(R"({"manifest":[1,"0.3.3","0123abcd","2025-01-01T00:00:00Z",{}],"signature":""})"));
}

// Three bytes a key, low byte first, are enough for any Unicode character, since the highest is
// 0x10FFFF. U+1F600 becomes 00 F6 01, and a line end 0A 00 00.
Bytes typed(std::u32string_view keys) {
  Bytes input;
  for (const char32_t key : keys) {
    input.push_back(static_cast<std::uint8_t>(key));
    input.push_back(static_cast<std::uint8_t>(key >> 8));
    input.push_back(static_cast<std::uint8_t>(key >> 16));
  }
  return input;
}

void chat_lines(Corpus& corpus) {
  // Each line ends in the newline that enters it. The last needs one, two and three significant
  // bytes for its characters past ASCII: U+00E9, U+2603 and U+1F600.
  const std::u32string_view lines[] = {
      U"hello there\n", U"/who\n", U"/who all\n", U"/invite Ada\n", U"/kick Bo\n", U"/help\n",
      U"/g gg all\n",   U"/t Cy meet at the pad\n", U"/say back to local\n", U"/admin spawn crate\n",
      U"/quit\n",       U"\u00e9t\u00e9 \u2603 \U0001F600\n",
  };
  for (const std::u32string_view line : lines) {
    Bytes input = typed(line);
    const Bytes server = bytes_of("Ada\tsays: welcome to the \xE2\x80\x9Chideout\xE2\x80\x9D");
    // As much server text as typed keys, so that the halves split where they should.
    Bytes padded = server;
    padded.resize(std::max(server.size(), input.size()), ' ');
    input.insert(input.end(), padded.begin(), padded.end());
    corpus.add("chat_commands", input);
  }
}

void texts(Corpus& corpus) {
  // Chosen for where a cut or a wrap could go wrong: a line break inside the text, characters of
  // two to four bytes, bytes that are not UTF-8, a lead byte without its continuation, and blanks
  // with no word. With three widths each they give 15 seeds.
  const std::string_view samples[] = {
      "Extraction pad ready",
      "A much longer notice that has to wrap over several lines of a card\nand a second paragraph",
      "\xE2\x80\x9CQuoted\xE2\x80\x9D \xF0\x9F\x98\x80 emoji and \xC3\xA9t\xC3\xA9",
      "bad \xFF\xFE bytes \xC3 cut",
      "   \t  ",
  };
  const float widths[] = {296.0f, 40.0f, 0.0f};
  for (const std::string_view text : samples) {
    for (const float width : widths) {
      // Four bytes for the width and one for the size, the header the text_fit target reads before
      // the text.
      Bytes input(5);
      // Copied in the machine's own byte order, which is how the target copies it back.
      std::memcpy(input.data(), &width, sizeof width);
      // Used twice by the target: as the pixel size, and modulo 64 as the number of characters to
      // keep, here 16 both times.
      input[4] = 16;
      input.insert(input.end(), text.begin(), text.end());
      corpus.add("text_fit", input);
    }
  }
}

}  // namespace

// No two of the functions called here add to the same target, so their order does not affect the
// file names. The order of the adds within one function does, since it gives the numbers.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ferrow-fuzz-seeds DIR\n");
    return 2;
  }
  Corpus corpus{std::filesystem::path(argv[1])};
  const std::vector<proto::ServerMessage> samples = test::server_samples();
  server_messages(corpus, samples);
  world_updates(corpus, keyframes(samples));
  map_streams(corpus);
  social_messages(corpus);
  http_replies(corpus);
  manifests(corpus);
  chat_lines(corpus);
  texts(corpus);
  std::printf("%zu seeds written to %s\n", corpus.total(), argv[1]);
  return 0;
}
