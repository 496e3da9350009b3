// classes: every registered class with its registry, direct base and the version it writes;
// template: a default object of one class in the JSON form, ready to paste into a show.
#include <cstdio>
#include <memory>
#include <string>

#include "classes/class_table.h"
#include "classes/default_instance.h"
#include "commands.h"
#include "doc/ds_iof_item.h"
#include "doc/json_archive.h"
#include "doc/object_io.h"

namespace gw::tool {
namespace {

bool WriteOut(const std::string& text, std::string* error) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    *error = "cannot write to the standard output";
    return false;
  }
  return true;
}

}  // namespace

bool RunClasses(const Arguments&, std::string* error) {
  std::string text = "class                          registry    base                        version\n";
  char line[160];
  for (const RegisteredClassName& entry : kRegisteredClassNames) {
    std::unique_ptr<DS_IOF_Item> item = MakeDefaultInstance(entry.name, entry.registry);
    if (item == nullptr) continue;  // not registered in this build
    const std::string base(entry.base);
    std::snprintf(line, sizeof line, "%-30s %-11s %-27s %u\n", ToUtf8(entry.name).c_str(),
                  std::string(RegistryName(entry.registry)).c_str(), base.c_str(), item->CurrentVersion());
    text += line;
  }
  return WriteOut(text, error);
}

bool RunTemplate(const Arguments& args, std::string* error) {
  const std::string& name = args.positional[0];
  const ds_string className = FromUtf8(name);
  for (const RegisteredClassName& entry : kRegisteredClassNames) {
    if (entry.name != className) continue;
    std::unique_ptr<DS_IOF_Item> item = MakeDefaultInstance(entry.name, entry.registry);
    if (item == nullptr) break;
    JsonWriterArchive ar;
    WriteObject(ar, nullptr, item.get());
    return WriteOut(ar.Text(2) + "\n", error);
  }
  *error = "unknown class \"" + name + "\" (glimwright-tool classes lists the registered classes)";
  return false;
}

}  // namespace gw::tool
