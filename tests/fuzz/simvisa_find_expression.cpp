// Find expressions: the input up to its first line feed is the expression,
// the rest a resource name. Compiling and matching never fail, and an
// expression matches its names without regard to case.
#include "simvisa/FindExpression.h"
#include "simvisa/TextUtil.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 4> kNames = {"GPIB-VXI0::72::INSTR", "GPIB0::9::INSTR",
                                                    "TCPIP0::lab-rack7::inst0::INSTR",
                                                    "TCPIP0::10.0.0.2::5025::SOCKET"};

std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char &c : lower)
        c = simvisa::ToLower(c);
    return lower;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view text = input.substr(0, split);
    const auto expression = simvisa::CFindExpression::Compile(text);
    if (!expression)
        return 0;
    const auto check = [&expression](std::string_view name) {
        if (expression->Matches(name) != expression->Matches(ToLower(name)))
            std::abort();
    };
    for (std::string_view name : kNames)
        check(name);
    if (split != std::string_view::npos)
        check(input.substr(split + 1));
    return 0;
}
