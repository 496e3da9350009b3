#pragma once
// The base of every document class that the object stream carries. A class names itself
// (its class name in the stream and the newest layout version, which writers produce) and
// lists its fields once in Serialize, which reads every older version and writes the newest.
#include <cstdint>
#include <string_view>

namespace gw {
class Archive;
}

// Inside a document class: its stream name, which is its C++ name, as `kClassName` and
// ClassName(). The class list registers the class under the same kClassName, so the name a
// class writes and the name the registry looks up cannot differ.
//
//   class DS_WavesFX final : public DS_FX_Constructor {
//    public:
//     GW_DOC_CLASS_NAME(DS_WavesFX)
#define GW_DOC_CLASS_NAME(CLASS)                                   \
  static constexpr std::u16string_view kClassName = u"" #CLASS;   \
  std::u16string_view ClassName() const override { return kClassName; }

class DS_IOF_Item {
 public:
  virtual ~DS_IOF_Item();

  // Writes the tagged object (class name, newest version, fields).
  virtual void Write(gw::Archive& ar);

  // The class name as registered, e.g. u"DS_WavesFX"; declared with GW_DOC_CLASS_NAME.
  virtual std::u16string_view ClassName() const = 0;
  // The newest version of this class's field layout.
  virtual uint32_t CurrentVersion() const = 0;
  // The one field list: reads `version` (any the class knows) or writes it (the newest).
  virtual void Serialize(gw::Archive& ar, uint32_t version) = 0;

 protected:
  DS_IOF_Item() = default;
  DS_IOF_Item(const DS_IOF_Item&) = default;
  DS_IOF_Item& operator=(const DS_IOF_Item&) = default;
};
