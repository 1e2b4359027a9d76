// Bench files: any text is either a bench or one short line saying what is
// wrong with it; a bench read makes resources that can be built.
#include "simvisa/Bench.h"
#include "simvisa/SimResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxMessageLength = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        const simvisa::CBench bench = simvisa::CBench::FromText(text, "fuzz");
        for (const simvisa::CBench::SResource &description : bench.Resources()) {
            simvisa::CSimResource resource(description);
            if (resource.Name().empty())
                std::abort();
        }
    } catch (const simvisa::CBench::CError &error) {
        const std::size_t length = std::strlen(error.what());
        if (length > kMaxMessageLength || std::memchr(error.what(), '\n', length) != nullptr)
            std::abort(); // a complaint is one bounded line
    }
    return 0;
}
