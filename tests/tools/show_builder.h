#pragma once
// Small shows for render tests, written as the JSON form and compiled by the built tool:
// pictures embedded as PNG files, slides with their timing, backgrounds with a camera.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/tool_runner.h"

namespace tooltest {

using json = nlohmann::json;

// A PNG of w × h pixels of one colour (0xAARRGGBB).
Bytes SolidPng(uint32_t w, uint32_t h, uint32_t argb);

// An embedded file of the resource table: `bytes` under the key (path, number).
json EmbeddedPicture(const std::string& path, int64_t number, const Bytes& bytes);
json Key(const std::string& path, int64_t number);

// A slide with a plain background showing `picture`; the camera in `cameraMode` (0 still,
// 1 wander) with its border bars drawn from `border`.
json Slide(const json& picture, const json& border, double fadeIn, double display, double fadeOut,
           int cameraMode = 0);

// The whole show: root with `slides`, resource table with `files`.
json Show(const json& slides, const json& files);

// Compiles `show` with `glimwright-tool compile` in `dir`; the show's bytes (empty, with a
// test failure, when the tool refuses it).
Bytes CompileShow(const json& show, const ScratchDir& dir, const std::string& name);

}  // namespace tooltest
