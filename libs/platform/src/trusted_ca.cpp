#include "ferrow/platform/trusted_ca.hpp"

#include <memory>

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include "ferrow/shared/regular_file.hpp"

namespace ferrow::platform {
namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// How many certificates `pem` holds, read as the social link's TLS library
// reads them (text between the blocks is passed over); none when nothing
// before the first broken block is one. A broken block after a certificate
// would fail that link, so it fails here too.
Result<std::size_t> count_certificates(const std::string& pem) {
  ERR_clear_error();
  const std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return fail("out of memory");
  for (std::size_t count = 0;; ++count) {
    const std::unique_ptr<X509, X509Deleter> certificate(
        PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (certificate) continue;
    const unsigned long error = ERR_peek_last_error();
    const bool at_end = ERR_GET_LIB(error) == ERR_LIB_PEM && ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
    ERR_clear_error();
    if (!at_end && count > 0) return fail(fmt::format("what follows certificate {} does not parse", count));
    return count;
  }
}

}  // namespace

Result<std::string> read_trusted_ca_file(const std::filesystem::path& path) {
  Result<std::string> text = read_regular_file(path, kTrustedCaFileMaxBytes);
  if (!text.ok()) return text;
  if (text->empty()) return fail("empty");
  Result<std::size_t> certificates = count_certificates(*text);
  if (!certificates.ok()) return fail(certificates.error());
  if (*certificates == 0) return fail("holds no PEM certificate");
  return text;
}

}  // namespace ferrow::platform
