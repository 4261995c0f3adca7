/*
 * Builds the GnuTLS sessions that QUIC connections run on, and a self-signed certificate for the
 * server side. Client and server sessions share make_session, which applies the same priorities,
 * ALPN and credentials to both; the client adds a server name afterwards. A server first needs
 * credentials that hold a certificate, such as those from make_self_signed_credentials, and passes
 * them to make_server_tls. Raw GnuTLS handles move into owning wrappers right after creation, so a
 * later failure frees them and returns an Error.
 */
#include "ferrow/platform/quic/tls.hpp"

#include <array>
#include <chrono>
#include <string>

#include <fmt/format.h>
#include <gnutls/crypto.h>
#include <gnutls/x509.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include "ferrow/platform/quic/packet_protection.hpp"

namespace ferrow::platform::quic {
namespace {

constexpr unsigned kCertificateLifetimeDays = 30;
constexpr unsigned kSecondsPerDay = 24 * 60 * 60;

Failure<Error> gnutls_failure(std::string_view what, int code) {
  return fail(fmt::format("{}: {}", what, gnutls_strerror(code)));
}

// The datum borrows the bytes of kAlpn and owns nothing. The const_cast is there because
// gnutls_datum_t has a non-const pointer; the bytes are only read. The name carries no length
// prefix, as GnuTLS adds that itself.
gnutls_datum_t alpn_datum() {
  gnutls_datum_t datum{};
  datum.data = reinterpret_cast<unsigned char*>(const_cast<char*>(kAlpn.data()));
  datum.size = static_cast<unsigned>(kAlpn.size());
  return datum;
}

Result<CertificateCredentials> allocate_credentials() {
  gnutls_certificate_credentials_t raw = nullptr;
  if (const int rv = gnutls_certificate_allocate_credentials(&raw); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to allocate TLS credentials", rv);
  }
  return CertificateCredentials(raw, CertificateCredentialsDeleter{});
}

// A QUIC session of either role with the shared priority, ALPN and credentials.
Result<TlsSession> make_session(unsigned flags, CertificateCredentials credentials, bool server) {
  gnutls_session_t raw = nullptr;
  if (const int rv = gnutls_init(&raw, flags); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to create TLS session", rv);
  }
  // Owns the raw handle from here, so each failure below frees it. It takes the credentials too,
  // because GnuTLS keeps only a pointer to them and they must live as long as the session.
  TlsSession session(raw, credentials);
  // Installs the ngtcp2 hooks that carry handshake data and secrets between GnuTLS and QUIC, which
  // differ by role. Zero means success here.
  const int configured = server ? ngtcp2_crypto_gnutls_configure_server_session(raw)
                                : ngtcp2_crypto_gnutls_configure_client_session(raw);
  if (configured != 0) return fail("Failed to configure TLS session for QUIC");
  packet_protection::learn_keys(raw);
  if (const int rv = gnutls_priority_set_direct(raw, kTlsPriority, nullptr); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to set TLS priorities", rv);
  }
  if (const int rv = gnutls_credentials_set(raw, GNUTLS_CRD_CERTIFICATE, credentials.get());
      rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to set TLS credentials", rv);
  }
  const gnutls_datum_t alpn = alpn_datum();
  // Mandatory makes the handshake fail when the peer does not agree on this protocol, as QUIC
  // requires. GnuTLS copies the name, so the local datum may go away.
  if (const int rv = gnutls_alpn_set_protocols(raw, &alpn, 1, GNUTLS_ALPN_MANDATORY);
      rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to set ALPN", rv);
  }
  return session;
}

// Lets unique_ptr free a key through GnuTLS, as the struct is opaque and cannot be deleted
// directly.
struct PrivateKeyDeleter {
  void operator()(gnutls_x509_privkey_int* key) const { gnutls_x509_privkey_deinit(key); }
};
struct CertificateDeleter {
  void operator()(gnutls_x509_crt_int* crt) const { gnutls_x509_crt_deinit(crt); }
};

}  // namespace

Result<TlsSession> make_client_tls() {
  // Credentials without any trusted authority and no verification function:
  // the certificate chain the server presents is accepted as it is.
  FERROW_TRY_ASSIGN(CertificateCredentials credentials, allocate_credentials());
  // QUIC does not use TLS 1.3's EndOfEarlyData message, so the flag turns it off; the server
  // session sets it as well.
  FERROW_TRY_ASSIGN(TlsSession session,
                    make_session(GNUTLS_CLIENT | GNUTLS_NO_END_OF_EARLY_DATA, credentials, false));
  // Sends the fixed kServerName, not the host the client connects to; make_self_signed_credentials
  // puts the same name into its certificate.
  if (const int rv =
          gnutls_server_name_set(session.get(), GNUTLS_NAME_DNS, kServerName.data(), kServerName.size());
      rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to set TLS server name", rv);
  }
  return session;
}

Result<TlsSession> make_server_tls(CertificateCredentials credentials) {
  return make_session(GNUTLS_SERVER | GNUTLS_NO_END_OF_EARLY_DATA, std::move(credentials), true);
}

Result<CertificateCredentials> make_self_signed_credentials() {
  gnutls_x509_privkey_t raw_key = nullptr;
  if (const int rv = gnutls_x509_privkey_init(&raw_key); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to create key", rv);
  }
  const std::unique_ptr<gnutls_x509_privkey_int, PrivateKeyDeleter> key(raw_key);
  // GNUTLS_CURVE_TO_BITS packs the curve's identifier into the bits argument, so this selects
  // P-256 itself and not merely a key size.
  if (const int rv = gnutls_x509_privkey_generate(raw_key, GNUTLS_PK_ECDSA,
                                                  GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0);
      rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to generate key", rv);
  }
  gnutls_x509_crt_t raw_crt = nullptr;
  if (const int rv = gnutls_x509_crt_init(&raw_crt); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to create certificate", rv);
  }
  const std::unique_ptr<gnutls_x509_crt_int, CertificateDeleter> crt(raw_crt);
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::array<unsigned char, 8> serial{};
  (void)gnutls_rnd(GNUTLS_RND_NONCE, serial.data(), serial.size());
  // DER integers are signed, so a set top bit would make the serial negative: a first byte of 0x9C
  // becomes 0x1C.
  serial[0] &= 0x7F;  // a positive serial number
  // Each step runs only while rv is still success, so the first error code survives to the single
  // check after signing. Version 3 is needed for extensions such as the alternative name below.
  int rv = gnutls_x509_crt_set_version(raw_crt, 3);
  if (rv == GNUTLS_E_SUCCESS) rv = gnutls_x509_crt_set_serial(raw_crt, serial.data(), serial.size());
  // Starts one day back, so a peer whose clock runs somewhat behind does not see a certificate
  // that is not yet valid.
  if (rv == GNUTLS_E_SUCCESS) rv = gnutls_x509_crt_set_activation_time(raw_crt, now - kSecondsPerDay);
  if (rv == GNUTLS_E_SUCCESS) {
    // 30 * 86400 = 2592000 seconds from now; with the day before, the certificate spans 31 days.
    // Nothing here renews it.
    rv = gnutls_x509_crt_set_expiration_time(raw_crt, now + kCertificateLifetimeDays * kSecondsPerDay);
  }
  if (rv == GNUTLS_E_SUCCESS) {
    rv = gnutls_x509_crt_set_dn_by_oid(raw_crt, GNUTLS_OID_X520_COMMON_NAME, 0, kServerName.data(),
                                       static_cast<unsigned>(kServerName.size()));
  }
  if (rv == GNUTLS_E_SUCCESS) {
    // Repeats the name as a DNS alternative name, where current verifiers look instead of the
    // common name. GNUTLS_FSAN_SET replaces existing entries rather than adding to them.
    rv = gnutls_x509_crt_set_subject_alt_name(raw_crt, GNUTLS_SAN_DNSNAME, kServerName.data(),
                                              static_cast<unsigned>(kServerName.size()), GNUTLS_FSAN_SET);
  }
  if (rv == GNUTLS_E_SUCCESS) rv = gnutls_x509_crt_set_key(raw_crt, raw_key);
  // Signing comes last because the signature covers the fields set above; changing one afterwards
  // would invalidate it. Passing the certificate as its own issuer makes it self-signed.
  if (rv == GNUTLS_E_SUCCESS) rv = gnutls_x509_crt_sign2(raw_crt, raw_crt, raw_key, GNUTLS_DIG_SHA256, 0);
  if (rv != GNUTLS_E_SUCCESS) return gnutls_failure("Failed to build self-signed certificate", rv);

  FERROW_TRY_ASSIGN(CertificateCredentials credentials, allocate_credentials());
  // Installs a chain of one certificate. GnuTLS keeps its own copies, so key and crt can be freed
  // on return.
  if (rv = gnutls_certificate_set_x509_key(credentials.get(), &raw_crt, 1, raw_key); rv != GNUTLS_E_SUCCESS) {
    return gnutls_failure("Failed to install certificate", rv);
  }
  return credentials;
}

}  // namespace ferrow::platform::quic
