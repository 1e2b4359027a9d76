/*
 * Maps statuses to fixed texts by a linear search and recognises the driver's own range by its
 * upper bits. The two functions are independent: IsDriverStatus looks only at the number, so it
 * can be true for a status that has no text, and StatusText also covers statuses outside that
 * range.
 */
#include "driver/StatusText.h"

#include "driver/kvq7315s.h"

#include <array>
#include <cstdint>
#include <utility>

namespace kvq7315s {

namespace {

// Leaves out the top two bits, among them the sign that marks an error, so errors and warnings of
// the range compare alike, and drops the low 16 bits, which tell the single statuses apart.
constexpr std::uint32_t kDriverStatusMask = 0x3FFF0000u;
constexpr std::uint32_t kDriverStatusBase = 0x3FFC0000u;

// The size is written out: a new row needs the count raised, or the array does not compile. A
// status added to kvq7315s.h needs a row here to have a text.
constexpr std::array<std::pair<ViStatus, std::string_view>, 42> kTexts{{
    {VI_SUCCESS, "No error"},
    {VI_ERROR_PARAMETER1, "Parameter 1 out of range"},
    {VI_ERROR_PARAMETER2, "Parameter 2 out of range"},
    {VI_ERROR_PARAMETER3, "Parameter 3 out of range"},
    {VI_ERROR_PARAMETER4, "Parameter 4 out of range"},
    {VI_ERROR_PARAMETER5, "Parameter 5 out of range"},
    {VI_ERROR_PARAMETER6, "Parameter 6 out of range"},
    {VI_ERROR_PARAMETER7, "Parameter 7 out of range"},
    {VI_ERROR_PARAMETER8, "Parameter 8 out of range"},
    {VI_ERROR_FAIL_ID_QUERY, "Instrument identification query failed"},
    {VI_ERROR_INV_RESPONSE, "Instrument response is not valid"},
    {VI_WARN_NSUP_ID_QUERY, "Identification query not supported"},
    {VI_WARN_NSUP_RESET, "Reset not supported"},
    {VI_WARN_NSUP_SELF_TEST, "Self test not supported"},
    {VI_WARN_NSUP_ERROR_QUERY, "Error query not supported"},
    {VI_WARN_NSUP_REV_QUERY, "Revision query not supported"},
    {KVQ7315S_ERROR_NO_CARD, "No card with this number"},
    {KVQ7315S_INSTR_ERROR_DETECTED, "Instrument error detected: read the error queue"},
    {KVQ7315S_ERROR_BAD_ANSWER, "Instrument answer cannot be parsed"},
    {KVQ7315S_ERROR_NO_VISA, "VISA library not found"},
    {KVQ7315S_ERROR_VISA_INCOMPLETE, "VISA library lacks a function the driver needs"},
    {VI_SUCCESS_TERM_CHAR, "Read ended on the termination character"},
    {VI_SUCCESS_MAX_CNT, "Read ended on the byte count: more data follow"},
    {VI_WARN_NSUP_ATTR_STATE, "Attribute state not supported"},
    {VI_WARN_UNKNOWN_STATUS, "Status unknown"},
    {VI_ERROR_SYSTEM_ERROR, "Unknown system error"},
    {VI_ERROR_INV_OBJECT, "Session or object reference is not valid"},
    {VI_ERROR_RSRC_LOCKED, "Resource is locked"},
    {VI_ERROR_INV_EXPR, "Invalid expression for the resource search"},
    {VI_ERROR_RSRC_NFOUND, "Resource not found"},
    {VI_ERROR_INV_RSRC_NAME, "Invalid resource name"},
    {VI_ERROR_INV_ACC_MODE, "Invalid access mode"},
    {VI_ERROR_TMO, "Time-out expired before the operation completed"},
    {VI_ERROR_NSUP_ATTR, "Attribute not supported"},
    {VI_ERROR_NSUP_ATTR_STATE, "Attribute state not supported"},
    {VI_ERROR_ATTR_READONLY, "Attribute is read-only"},
    {VI_ERROR_ALLOC, "Insufficient system resources"},
    {VI_ERROR_IO, "I/O error"},
    {VI_ERROR_NSUP_OPER, "Operation not supported"},
    {VI_ERROR_RSRC_BUSY, "Resource is busy"},
    {VI_ERROR_INV_PARAMETER, "Parameter is not valid"},
    {VI_ERROR_CONN_LOST, "Connection lost"},
}};

} // namespace

// The views point at string literals and stay valid for the life of the library. Nothing found is
// nullopt, not an empty text.
std::optional<std::string_view> StatusText(ViStatus status) {
    for (const auto &[code, text] : kTexts)
        if (code == status)
            return text;
    return std::nullopt;
}

// KVQ7315S_ERROR_NO_CARD, 0xBFFC0D06, masks to 0x3FFC0000 and matches; VI_SUCCESS masks to 0 and
// does not. The cast to unsigned keeps the bit test clear of the sign.
bool IsDriverStatus(ViStatus status) {
    return (static_cast<std::uint32_t>(status) & kDriverStatusMask) == kDriverStatusBase;
}

} // namespace kvq7315s
