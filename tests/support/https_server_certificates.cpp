/*
 * Builds throwaway P-256 keys and X.509 certificates in memory with OpenSSL for the HTTPS test
 * server. make_certificate_authority creates a self-signed authority and keeps its PEM text for
 * clients to trust, while make_server_identity issues a server certificate signed by a given
 * authority. Both go through make_certificate, which picks authority or server extensions only by
 * whether alternative names are given. test_certificate_authority creates one shared authority per
 * process on first use. Any failed OpenSSL step becomes a std::runtime_error through check.
 */
#include "tests/support/https_server_certificates.hpp"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <stdexcept>

namespace kavro::testing_support {
namespace {

// Every OpenSSL failure here goes through this, so a broken setup fails the test with a message
// rather than yielding a half-built certificate.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

PrivateKey make_key() {
  PrivateKey key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation failed");
  return key;
}

void add_extension(X509* certificate, X509V3_CTX& context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "bad extension");
  // Position -1 appends; X509_add_ext stores its own copy, which is why the extension is freed
  // right after.
  check(X509_add_ext(certificate, extension, -1) == 1, "adding an extension failed");
  X509_EXTENSION_free(extension);
}

// A version 3 certificate valid from an hour ago for a week; self-signed when there is no issuer. Without
// alternative names it is an authority.
CertificatePtr make_certificate(const std::string& common_name, EVP_PKEY* key, X509* issuer,
                                EVP_PKEY* issuer_key, const std::string& alternative_names) {
  // An empty string makes an authority, so make_server_identity given "" would also issue an
  // authority certificate.
  bool is_authority = alternative_names.empty();
  CertificatePtr certificate(X509_new());
  check(certificate != nullptr, "out of memory");
  X509* cert = certificate.get();
  check(X509_set_version(cert, X509_VERSION_3) == 1, "version");
  std::uint32_t serial = 0;
  check(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "serial");
  // Shifting right keeps the value within 31 bits and adding one makes it positive, so serials run
  // from 1 (random 0) to 2^31 (random 0xFFFFFFFF).
  ASN1_INTEGER_set_int64(X509_get_serialNumber(cert), (serial >> 1) + 1);
  // Backdated an hour so a client checking it right away already finds it valid; it expires 604800
  // seconds from now.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
  // The key must be set before the extensions, because the "hash" subject key identifier is
  // computed from it.
  check(X509_set_pubkey(cert, key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
  check(X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name) == 1, "issuer");

  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The issuer certificate, or the certificate itself when self-signed, supplies the key
  // identifier that "keyid:always" copies.
  X509V3_set_ctx(&context, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
  if (is_authority) {
    add_extension(cert, context, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(cert, context, NID_key_usage, "critical,keyCertSign,cRLSign");
    add_extension(cert, context, NID_subject_key_identifier, "hash");
  } else {
    add_extension(cert, context, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(cert, context, NID_key_usage, "critical,digitalSignature");
    add_extension(cert, context, NID_ext_key_usage, "serverAuth");
    add_extension(cert, context, NID_subject_alt_name, alternative_names.c_str());
    add_extension(cert, context, NID_subject_key_identifier, "hash");
    add_extension(cert, context, NID_authority_key_identifier, "keyid:always");
  }
  // Signed with the issuer's key when there is one, otherwise with its own key.
  check(X509_sign(cert, issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signing failed");
  return certificate;
}

std::string to_pem(X509* certificate) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  check(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "PEM output");
  char* data = nullptr;
  // The pointer refers into the BIO's buffer, so it is copied into the string before the BIO is
  // freed.
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

CertificateAuthority make_certificate_authority(const std::string& common_name) {
  CertificateAuthority authority;
  authority.key = make_key();
  authority.certificate = make_certificate(common_name, authority.key.get(), nullptr, nullptr, "");
  authority.certificate_pem = to_pem(authority.certificate.get());
  return authority;
}

ServerIdentity make_server_identity(const CertificateAuthority& issuer,
                                    const std::string& alternative_names) {
  ServerIdentity identity;
  identity.key = make_key();
  identity.certificate = make_certificate("kavro_manager test server", identity.key.get(),
                                          issuer.certificate.get(), issuer.key.get(), alternative_names);
  return identity;
}

const CertificateAuthority& test_certificate_authority() {
  // A function-local static, so the authority is built once and its construction is thread-safe.
  static const CertificateAuthority authority = make_certificate_authority("kavro_manager test CA");
  return authority;
}

}  // namespace kavro::testing_support
