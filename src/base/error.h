#pragma once
// An expected failure (a bad show file, a picture that does not decode, a shader that does
// not compile) travels as a gw::Error: a result code and a message meant for a person.
#include <string>
#include <utility>

#include "base/hresult.h"

namespace gw {

struct Error {
  HRESULT code = kE_FAIL;
  std::string message;
};

// Thrown where the system itself throws an HRESULT (loading a show, creating devices).
class HResultException : public std::exception {
 public:
  explicit HResultException(Error error) : error_(std::move(error)) {}
  HResultException(HRESULT code, std::string message) : error_{code, std::move(message)} {}
  const char* what() const noexcept override { return error_.message.c_str(); }
  HRESULT code() const { return error_.code; }
  const Error& error() const { return error_; }

 private:
  Error error_;
};

}  // namespace gw
