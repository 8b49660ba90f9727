#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace kavro::testing_support {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using PrivateKey = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using CertificatePtr = std::unique_ptr<X509, X509Deleter>;

// A certificate authority made in this process, never written to disk.
struct CertificateAuthority {
  PrivateKey key;
  CertificatePtr certificate;
  std::string certificate_pem;
};

// A server certificate with its key.
struct ServerIdentity {
  PrivateKey key;
  CertificatePtr certificate;
};

CertificateAuthority make_certificate_authority(const std::string& common_name);
// `alternative_names` in OpenSSL's subjectAltName form, e.g. "IP:127.0.0.1,DNS:localhost".
ServerIdentity make_server_identity(const CertificateAuthority& issuer,
                                    const std::string& alternative_names = "IP:127.0.0.1,DNS:localhost");

// The authority that test clients trust, made once per test process.
const CertificateAuthority& test_certificate_authority();

}  // namespace kavro::testing_support
