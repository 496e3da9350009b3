#pragma once
// Where the effect runtime reports what it cannot do (an unknown technique, a stage that does
// not compile). The shell connects its trace log here; without a handler reports are dropped.
#include <functional>
#include <string_view>

namespace gw::effect {

// `method` names the call ("Effect::SetTechnique"), `text` says what happened.
using TraceHandler = std::function<void(std::string_view method, std::string_view text)>;

void SetTraceHandler(TraceHandler handler);
void Trace(std::string_view method, std::string_view text);

}  // namespace gw::effect
