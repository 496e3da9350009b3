#pragma once
// The three read-an-object operations: class name, version, lookup in the registry of
// that place in the document, and the new object (or null for an unknown name). They work
// on any reading archive, so the JSON reader creates objects by "class" the same way.
namespace gw {
class Archive;
}
class DS_2D_Light;
class DS_SlideContainer;
class DS_ABObj_Constructor;

namespace gw {

DS_2D_Light* ReadBackground(Archive& ar, const char* field = nullptr);
DS_SlideContainer* ReadSlide(Archive& ar, const char* field = nullptr);
DS_ABObj_Constructor* ReadObject(Archive& ar, const char* field = nullptr);

}  // namespace gw
