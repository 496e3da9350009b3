/*
 * Keeps one process-wide trace handler and passes each Trace call to it, dropping the report while
 * none is set.
 */
#include "platform/effect/effect_trace.h"

#include <utility>

namespace gw::effect {
namespace {
TraceHandler& Handler() {
  static TraceHandler handler;
  return handler;
}
}  // namespace

void SetTraceHandler(TraceHandler handler) { Handler() = std::move(handler); }

void Trace(std::string_view method, std::string_view text) {
  if (Handler()) Handler()(method, text);
}

}  // namespace gw::effect
