#pragma once

namespace kavro {

// A Chinese/English pair of built-in texts.
struct TextPair {
  const char* chinese;
  const char* english;

  const char* shown() const;
};

// The maker's contact details and legal notice shown in the About strip.
struct ContactDetails {
  TextPair legal_notice;
  TextPair person;
  const char* phone;
  const char* email;
  const char* website;
  TextPair address;
};

const ContactDetails& contact_details();

}  // namespace kavro
