/*
 * Answers from constants and member fields alone, so a query returns whatever was set last.
 */
#include "instr/NonLiveInstrObj.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace sfp {

namespace {

constexpr const char *kCardType = "KORVANE-TELLMAR,Q7315A,0,A.10.00";
constexpr int kInitialFunction = 1;

} // namespace

CNonLiveInstrObj::CNonLiveInstrObj() {
    // An inherited member cannot be named in this constructor's initializer list.
    m_function = kInitialFunction;
}

void CNonLiveInstrObj::SelfTest(std::string &text) {
    text = LoadString(ids::IDS_SELF_TEST_PASSED).toStdString();
}

void CNonLiveInstrObj::QueryCardType(short /*card*/, std::string &text) {
    text = kCardType;
}

} // namespace sfp
