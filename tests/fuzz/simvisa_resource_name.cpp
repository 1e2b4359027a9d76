// Resource names: a name that parses has an expanded form that parses to the
// same resource, and that form is stable.
#include "simvisa/ResourceName.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    static_cast<void>(simvisa::CResourceName::InterfaceFromText(text));
    const auto name = simvisa::CResourceName::Parse(text);
    if (!name)
        return 0;
    const std::string expanded = name->Canonical();
    const auto again = simvisa::CResourceName::Parse(expanded);
    if (!again || !again->SameResource(*name) || again->Canonical() != expanded)
        std::abort();
    return 0;
}
