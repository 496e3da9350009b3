/*
 * Turns a show template into the tool's show JSON by swapping each marker object for its asset's
 * bytes in Base64. AssembleShow parses the template and hands the whole tree to Replace. Replace
 * recurses through arrays and objects, carrying a JSON path for messages. Each marker goes through
 * ReadAsset, which checks the name and size before reading. Any failure is thrown and caught once
 * in AssembleShow, which reports it and deletes the output path.
 */
#include "assemble.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "doc/base64.h"
#include "paint.h"

namespace demogen {
namespace {

using json = nlohmann::json;

// Far above any demo asset; a guard against embedding something unintended.
constexpr uintmax_t kMaxAssetBytes = 16u << 20;

// Refusing empty names, slashes, "." and ".." limits every marker to a file directly inside the
// folder.
std::vector<uint8_t> ReadAsset(const std::string& folder, const std::string& name, const std::string& where) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    throw std::runtime_error(where + ": \"" + name + "\" is not a plain file name");
  }
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(where + ": no file " + path.string());
  // 16 << 20 is 16 777 216 bytes; a larger file stops the whole assembly.
  if (std::filesystem::file_size(path, ec) > kMaxAssetBytes) throw std::runtime_error(where + ": " + name + " is too large");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error(where + ": cannot read " + path.string());
  return bytes;
}

// `where` grows by one segment per level, so a marker at slides[0].picture reports
// "/slides/0/picture".
void Replace(json& node, const std::string& folder, const std::string& where) {
  if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) Replace(node[i], folder, where + "/" + std::to_string(i));
    return;
  }
  if (!node.is_object()) return;
  const bool link = node.contains("embedLink"), blob = node.contains("embedBlob");
  if (link || blob) {
    const json& value = node[link ? "embedLink" : "embedBlob"];
    // An object holding both keys, or any key beside the marker, has more than one member and is
    // refused.
    if (node.size() != 1 || !value.is_string()) throw std::runtime_error(where + ": a marker takes one file name and nothing else");
    const std::string name = value.get<std::string>();
    const std::vector<uint8_t> bytes = ReadAsset(folder, name, where);
    const std::string data = gw::Base64Encode(bytes.data(), bytes.size());
    if (link) {
      node = {{"resourceId", 0}, {"moduleName", ""}, {"size", bytes.size()}, {"payload", data}, {"path", name}};
    } else {
      node = {{"name", name}, {"size", bytes.size()}, {"data", data}};
    }
    return;
  }
  for (auto& [key, child] : node.items()) Replace(child, folder, where + "/" + key);
}

}  // namespace

bool AssembleShow(const std::string& templatePath, const std::string& assetFolder, const std::string& outPath) {
  try {
    std::ifstream in(templatePath);
    if (!in) throw std::runtime_error("cannot read " + templatePath);
    json show = json::parse(in);
    Replace(show, assetFolder, "");
    // dump(1) indents each nesting level by one space.
    const std::string text = show.dump(1);
    if (!WriteFile(outPath, std::vector<uint8_t>(text.begin(), text.end()))) return false;
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gw_demogen: %s: %s\n", templatePath.c_str(), e.what());
    // Removing the output here means a run that throws leaves no file at outPath, not even one
    // from an earlier run.
    std::filesystem::remove(outPath);
    return false;
  }
}

}  // namespace demogen
