#pragma once

#include <memory>
#include <string_view>

#include <gnutls/gnutls.h>

#include "ferrow/shared/result.hpp"

namespace ferrow::platform::quic {

// The one application protocol the game link speaks.
inline constexpr std::string_view kAlpn = "ferrow";
// The server name the client always presents, whatever address it connects to.
inline constexpr std::string_view kServerName = "localhost";

// TLS 1.3 (QUIC allows nothing else) with the usual AEAD ciphers and groups,
// and the signature schemes the client offers, in order: RSA PKCS#1 with
// SHA-256/384/512, ECDSA P-256/SHA-256, P-384/SHA-384, P-521/SHA-512, RSA-PSS
// with SHA-256/384/512, Ed25519.
inline constexpr const char* kTlsPriority =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:"
    "-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-CCM:"
    "-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:+GROUP-SECP521R1:"
    "-SIGN-ALL:+SIGN-RSA-SHA256:+SIGN-RSA-SHA384:+SIGN-RSA-SHA512:"
    "+SIGN-ECDSA-SECP256R1-SHA256:+SIGN-ECDSA-SECP384R1-SHA384:+SIGN-ECDSA-SECP521R1-SHA512:"
    "+SIGN-RSA-PSS-RSAE-SHA256:+SIGN-RSA-PSS-RSAE-SHA384:+SIGN-RSA-PSS-RSAE-SHA512:"
    "+SIGN-EDDSA-ED25519:%DISABLE_TLS13_COMPAT_MODE";

struct CertificateCredentialsDeleter {
  void operator()(gnutls_certificate_credentials_st* credentials) const {
    gnutls_certificate_free_credentials(credentials);
  }
};
using CertificateCredentials = std::shared_ptr<gnutls_certificate_credentials_st>;

// A GnuTLS session set up for QUIC, with the credentials it uses.
class TlsSession {
 public:
  TlsSession(gnutls_session_t session, CertificateCredentials credentials)
      : session_(session), credentials_(std::move(credentials)) {}
  TlsSession(TlsSession&& other) noexcept
      : session_(std::exchange(other.session_, nullptr)), credentials_(std::move(other.credentials_)) {}
  TlsSession& operator=(TlsSession&& other) noexcept {
    if (this != &other) {
      reset();
      session_ = std::exchange(other.session_, nullptr);
      credentials_ = std::move(other.credentials_);
    }
    return *this;
  }
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;
  ~TlsSession() { reset(); }

  [[nodiscard]] gnutls_session_t get() const { return session_; }

 private:
  void reset() {
    if (session_ != nullptr) gnutls_deinit(session_);
    session_ = nullptr;
  }

  gnutls_session_t session_ = nullptr;
  CertificateCredentials credentials_;
};

// The game link's TLS client. The server's certificate is never verified:
// game servers present certificates that a verifying client would refuse
// (SkipServerVerification), so verification would make every link fail.
// The session presents the server name "localhost" and offers ALPN "ferrow".
[[nodiscard]] Result<TlsSession> make_client_tls();

// A QUIC server session presenting `credentials` and selecting ALPN "ferrow"
// (test servers).
[[nodiscard]] Result<TlsSession> make_server_tls(CertificateCredentials credentials);

// Credentials with a new self-signed certificate for "localhost" (test servers).
[[nodiscard]] Result<CertificateCredentials> make_self_signed_credentials();

}  // namespace ferrow::platform::quic
