/*
 * Turns a JSON description of a simulated bench into checked CBench data, or throws a CError that
 * names the source and the key at fault. FromFile and BuiltIn both end in FromText, which goes
 * over the text twice: CNestingGuard first streams through it to limit the depth, then the parser
 * builds the whole tree. CReader walks that tree, resources before LAN entries, and stops at the
 * first problem, so no half-read bench is returned. Helpers pass the key path down as they
 * descend, which is how a complaint can point at one value.
 */
#include "simvisa/Bench.h"

#include "simvisa/Attribute.h"
#include "simvisa/Card.h"
#include "simvisa/ResourceName.h"
#include "simvisa/Trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace simvisa {

namespace {

using json = nlohmann::json;

constexpr std::string_view kBuiltInSource = "built-in bench";
constexpr std::string_view kCommentKey = "comment";
constexpr int kMaxGpibAddress = 30;
constexpr int kMaxLogicalAddress = 255;
constexpr int kMinSlot = -1; // VI_UNKNOWN_SLOT
constexpr int kMaxSlot = 255;
constexpr int kMaxUInt16 = 65535;
// One hour.
constexpr int kMaxDelayMs = 3600000;
constexpr int kMaxTimes = 1000000000;
constexpr int kMaxSelfTestResult = 32767;
// A bench needs seven levels of lists and objects; a comment may use a few more.
constexpr std::size_t kMaxNesting = 32;
// Complaints quote at most this much of a text from the file, and keep to one line.
constexpr std::size_t kMaxShownText = 40;
// Limits for the two halves of a complaint, applied in Fail. They hold even where a caller puts a
// text from the file into the reason uncut, as Lan does with a bad name.
constexpr std::size_t kMaxKeyLength = 160;
constexpr std::size_t kMaxReasonLength = 240;

// Goes through the same checks as a bench file, so an edit here that breaks a rule shows only when
// BuiltIn() runs and throws. For instance, logical_address must stay equal to the 72 in the name.
constexpr std::string_view kBuiltInText = R"({
  "bench": 1,
  "resources": [
    {
      "name": "GPIB-VXI0::72::INSTR",
      "interface": "GPIB-VXI",
      "slot": 3,
      "logical_address": 72,
      "manufacturer_id": 2741,
      "model_code": 1627,
      "instrument": {
        "kind": "switchbox",
        "idn": "KORVANE-TELLMAR,SWITCHBOX,0,A.10.00",
        "cards": [
          { "number": 1, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 1 },
          { "number": 2, "type": "KORVANE-TELLMAR,Q7315A,0,A.10.00", "function": 2 }
        ]
      }
    }
  ]
}
)";

struct SActionName {
    std::string_view name;
    CBench::EAction action;
};

// The spellings a bench file uses for fault actions. A new action needs a row here, a case in
// CReader::Fault for its keys, and a place in the list that the complaint there prints.
constexpr SActionName kActions[] = {
    {"timeout", CBench::EAction::Timeout},
    {"delay", CBench::EAction::Delay},
    {"answer", CBench::EAction::Answer},
    {"error", CBench::EAction::Error},
    {"io-error", CBench::EAction::IoError},
    {"open-fails", CBench::EAction::OpenFails},
    {"attribute-fails", CBench::EAction::AttributeFails},
};

// A text from the file as a complaint shows it: quoted, escaped, and cut short.
std::string Shown(std::string_view text) {
    // A text of 100 bytes is shown as its first 40, then "... (100 bytes)". The cut is made before
    // escaping, so the shown form can be longer than 40 characters.
    if (text.size() <= kMaxShownText)
        return CTrace::Bytes(text.data(), text.size());
    return CTrace::Bytes(text.data(), kMaxShownText) + "... (" + std::to_string(text.size()) +
           " bytes)";
}

// A key as a complaint shows it: as it is when it is a plain word, else as a text.
std::string ShownKey(std::string_view key) {
    const bool plain =
        !key.empty() && key.size() <= kMaxShownText &&
        std::all_of(key.begin(), key.end(), [](char c) {
            // The cast matters: isalnum has undefined behaviour for negative values, which a plain
            // char can hold for bytes above 127.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
    return plain ? std::string(key) : Shown(key);
}

// A value of any type as a complaint shows it; lists and objects only by their kind.
std::string ShownValue(const json &value) {
    if (value.is_string())
        return Shown(value.get_ref<const std::string &>());
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    return value.dump(); // a number, true, false or null: short
}

// The dots come on top of the limit, so the result can be three characters longer than `length`.
std::string CutShort(std::string_view text, std::size_t length) {
    if (text.size() <= length)
        return std::string(text);
    return std::string(text.substr(0, length)) + "...";
}

// Reads one document, naming the file and the key path in every complaint.
class CReader {
public:
    explicit CReader(std::string source) : m_source(std::move(source)) {}

    // Complaints about the document's content end here and read like "bench.json:
    // resources[0].slot: must be an integer". Because it never returns, the checks below can use a
    // value straight after the test that guards it, without an else.
    [[noreturn]] void Fail(const std::string &key, const std::string &reason) const {
        throw CBench::CError(m_source + ": " + CutShort(key, kMaxKeyLength) + ": " +
                             CutShort(reason, kMaxReasonLength));
    }

    std::vector<CBench::SResource> Document(const json &root) {
        if (!root.is_object())
            Fail("bench", "the document must be a JSON object");
        // "lan" is allowed here although Lan() reads it later; without it the key would be refused
        // as unknown.
        AllowKeys(root, "", {"bench", "resources", "lan"});
        if (!root.contains("bench"))
            Fail("bench", "is missing (the bench format version, 1)");
        const json &version = root.at("bench");
        // The type is tested before the value is fetched, since fetching a number from a text
        // would throw a JSON exception instead of a complaint with a key. A version written as 1.0
        // is not an integer and is refused.
        if (!version.is_number_integer() || version.get<long long>() != CBench::kVersion)
            Fail("bench",
                 "unsupported version " + ShownValue(version) + " (this simulator reads 1)");
        if (!root.contains("resources"))
            Fail("resources", "is missing");
        const json &list = root.at("resources");
        if (!list.is_array())
            Fail("resources", "must be a list");
        std::vector<CBench::SResource> resources;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = "resources[" + std::to_string(i) + "]";
            resources.push_back(Resource(list[i], key));
            // Runs after Resource has accepted the name, and with the index of the entry, so a
            // duplicate can be reported along with the place of the first one.
            CheckUnique(resources.back(), i, key);
        }
        return resources;
    }

    // `lan`: TCPIP resource names, or objects with `name` and `portmapper`
    // (the port the instrument's portmapper answers on, INSTR only).
    std::vector<CBench::SLanResource> Lan(const json &root) const {
        // A bench without a "lan" key yields an empty list. The root has been checked by Document
        // before, so only the entries are looked at here.
        std::vector<CBench::SLanResource> lan;
        if (!root.contains("lan"))
            return lan;
        const json &list = root.at("lan");
        if (!list.is_array())
            Fail("lan", "must be a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = "lan[" + std::to_string(i) + "]";
            CBench::SLanResource entry;
            std::string name;
            // The short form is a bare name, which leaves the portmapper port at its default;
            // anything else must be an object.
            if (list[i].is_string()) {
                name = list[i].get<std::string>();
            } else {
                const json &object = Object(list[i], key);
                AllowKeys(object, key, {"name", "portmapper"});
                name = Text(object, key, "name");
                if (auto port = OptionalInteger(object, key, "portmapper", 1, kMaxUInt16))
                    entry.portmapperPort = *port;
            }
            const auto parsed = CResourceName::Parse(name);
            if (!parsed || parsed->InterfaceType() != VI_INTF_TCPIP)
                Fail(key, "\"" + name + "\" is not a TCPIP resource name");
            // Tests the port and not the presence of the key, so a SOCKET entry that spells out
            // the default port is accepted.
            if (parsed->ResourceClass() == "SOCKET" &&
                entry.portmapperPort != CBench::kPortmapperPort)
                Fail(key + ".portmapper", "only an INSTR resource has it");
            // The canonical spelling is stored here, whereas Resource keeps a name as the file
            // wrote it.
            entry.name = parsed->Canonical();
            lan.push_back(std::move(entry));
        }
        return lan;
    }

private:
    // An empty path stands for the document itself: "" and "lan" give "lan", while "resources[0]"
    // and "name" give "resources[0].name".
    static std::string Join(const std::string &path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    void AllowKeys(const json &object, const std::string &path,
                   std::initializer_list<std::string_view> keys) const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A "comment" key passes in any object checked here, with a value of any type. Other
            // keys must be listed by the caller, so a misspelt optional key is refused instead of
            // being silently ignored.
            bool known = it.key() == kCommentKey;
            for (std::string_view key : keys)
                known = known || it.key() == key;
            if (!known)
                Fail(Join(path, ShownKey(it.key())), "unknown key");
        }
    }

    // Returns the reference it was given, so the result is valid only as long as the JSON tree it
    // belongs to.
    const json &Object(const json &value, const std::string &key) const {
        if (!value.is_object())
            Fail(key, "must be an object");
        return value;
    }

    // Reads a required text. An empty text passes; callers that need more, such as a resource
    // name, check the content themselves.
    std::string Text(const json &object, const std::string &path, std::string_view key) const {
        const std::string full = Join(path, key);
        if (!object.contains(key))
            Fail(full, "is missing");
        const json &value = object.at(std::string(key));
        if (!value.is_string())
            Fail(full, "must be a text");
        return value.get<std::string>();
    }

    // Reads an integer within min and max, both included. The final cast to int is lossless only
    // because callers pass bounds that fit an int; a new caller must do the same, and must keep
    // max at zero or above for the unsigned comparison.
    int Integer(const json &value, const std::string &key, long long min, long long max) const {
        if (!value.is_number_integer())
            Fail(key, "must be an integer");
        // Numbers above the signed 64-bit range would turn negative when converted. For a slot (-1
        // to 255), 18446744073709551615 would become -1 and be accepted; the comparison is made
        // unsigned instead, and 256 stands in so that the range check refuses it. The complaint
        // still shows the number from the file.
        const long long number =
            value.is_number_unsigned() &&
                    value.get<unsigned long long>() > static_cast<unsigned long long>(max)
                ? max + 1
                : value.get<long long>();
        if (number < min || number > max)
            Fail(key, ShownValue(value) + " is out of range (" + std::to_string(min) + " to " +
                          std::to_string(max) + ")");
        return static_cast<int>(number);
    }

    std::optional<int> OptionalInteger(const json &object, const std::string &path,
                                       std::string_view key, int min, int max) const {
        // Only a missing key gives no value. A key present with null goes on to Integer and is
        // refused there.
        if (!object.contains(key))
            return std::nullopt;
        return Integer(object.at(std::string(key)), Join(path, key), min, max);
    }

    // Reads one resource. The name comes first because it fixes the interface type, which in turn
    // decides which of the other keys are allowed. The remaining keys are optional, and a missing
    // one leaves the field at its default.
    CBench::SResource Resource(const json &value, const std::string &path) {
        const json &object = Object(value, path);
        AllowKeys(object, path,
                  {"name", "interface", "primary", "secondary", "slot", "logical_address",
                   "manufacturer_id", "model_code", "instrument", "faults", "socket_port",
                   "lan_device"});
        CBench::SResource resource;
        resource.name = Text(object, path, "name");
        const auto parsed = CResourceName::Parse(resource.name);
        if (!parsed)
            Fail(Join(path, "name"), Shown(resource.name) + " is not a VISA resource name");
        resource.interfaceType = parsed->InterfaceType();
        // A name can be well formed and still belong to an interface the simulator lacks. Turning
        // the type into its keyword and back finds this out, since InterfaceFromText accepts only
        // the simulated ones.
        if (!CResourceName::InterfaceFromText(
                CResourceName::InterfaceKeyword(resource.interfaceType)))
            Fail(Join(path, "name"),
                 "interface " +
                     std::string(CResourceName::InterfaceKeyword(resource.interfaceType)) +
                     " is not simulated (GPIB, VXI, GPIB-VXI or TCPIP)");
        // The key is a cross-check only: nothing is stored from it, as the interface type has
        // already been taken from the name.
        if (object.contains("interface"))
            CheckInterface(object, path, *parsed);
        Addresses(object, path, *parsed, resource);
        if (object.contains("instrument"))
            resource.instrument = Instrument(object.at("instrument"), Join(path, "instrument"));
        if (object.contains("faults"))
            resource.faults = Faults(object.at("faults"), Join(path, "faults"));
        resource.socketPort = OptionalInteger(object, path, "socket_port", 0, kMaxUInt16);
        if (object.contains("lan_device"))
            resource.lanDevice = Text(object, path, "lan_device");
        return resource;
    }

    void CheckInterface(const json &object, const std::string &path,
                        const CResourceName &name) const {
        const std::string text = Text(object, path, "interface");
        const auto type = CResourceName::InterfaceFromText(text);
        if (!type)
            Fail(Join(path, "interface"),
                 "unknown interface " + Shown(text) + " (GPIB, VXI, GPIB-VXI or TCPIP)");
        if (*type != name.InterfaceType())
            Fail(Join(path, "interface"),
                 Shown(text) + " does not match the name " + name.Canonical());
    }

    // Reads the address keys and compares them with the name. The order goes from coarse to fine:
    // first whether the key belongs to this interface, then its range, then agreement with the
    // name.
    void Addresses(const json &object, const std::string &path, const CResourceName &name,
                   CBench::SResource &resource) const {
        const bool gpib = name.InterfaceType() == VI_INTF_GPIB;
        const bool vxi =
            name.InterfaceType() == VI_INTF_VXI || name.InterfaceType() == VI_INTF_GPIB_VXI;
        // Refuses a key that has no meaning for the interface, for example "slot" on a GPIB
        // resource, before its value is read.
        const auto onlyFor = [&](std::string_view key, bool allowed, const char *interfaces) {
            if (object.contains(key) && !allowed)
                Fail(Join(path, key), std::string("only a ") + interfaces + " resource has it");
        };
        onlyFor("primary", gpib, "GPIB");
        onlyFor("secondary", gpib, "GPIB");
        onlyFor("slot", vxi, "VXI or GPIB-VXI");
        onlyFor("logical_address", vxi, "VXI or GPIB-VXI");
        onlyFor("manufacturer_id", vxi, "VXI or GPIB-VXI");
        onlyFor("model_code", vxi, "VXI or GPIB-VXI");
        resource.primary = OptionalInteger(object, path, "primary", 0, kMaxGpibAddress);
        // Read with the full 16-bit range because 65535 is a valid way to say "no secondary
        // address". The test below then closes the gap: 30 and 65535 pass, while 31 is refused.
        resource.secondary = OptionalInteger(object, path, "secondary", 0, kMaxUInt16);
        if (resource.secondary && *resource.secondary > kMaxGpibAddress &&
            *resource.secondary != VI_NO_SEC_ADDR)
            Fail(Join(path, "secondary"), std::to_string(*resource.secondary) +
                                              " is out of range (0 to 30, or 65535 for none)");
        resource.slot = OptionalInteger(object, path, "slot", kMinSlot, kMaxSlot);
        resource.logicalAddress =
            OptionalInteger(object, path, "logical_address", 0, kMaxLogicalAddress);
        resource.manufacturerId = OptionalInteger(object, path, "manufacturer_id", 0, kMaxUInt16);
        resource.modelCode = OptionalInteger(object, path, "model_code", 0, kMaxUInt16);
        // Compares a key with the same part of the name, and only when both are given. For
        // GPIB-VXI0::72::INSTR a logical_address of 72 or none at all passes, while 73 is refused.
        const auto agree = [&](std::string_view key, const std::optional<int> &value, int inName) {
            if (value && inName != CResourceName::kNone && *value != inName)
                Fail(Join(path, key),
                     std::to_string(*value) + " does not match the name " + name.Canonical());
        };
        agree("primary", resource.primary, name.Primary());
        // An explicit "none" is not compared with the name. A missing key gets past this test too,
        // but agree then finds no value to compare.
        if (resource.secondary != VI_NO_SEC_ADDR)
            agree("secondary", resource.secondary, name.Secondary());
        agree("logical_address", resource.logicalAddress, name.LogicalAddress());
    }

    CBench::SInstrument Instrument(const json &value, const std::string &path) const {
        const json &object = Object(value, path);
        // Admits the keys of both kinds; those that do not fit are refused further down, once the
        // kind is known, with a complaint that says which kind has them.
        AllowKeys(object, path, {"kind", "idn", "cards", "ctyp", "errors", "self_test"});
        CBench::SInstrument instrument;
        const std::string kind = Text(object, path, "kind");
        if (kind == "switchbox")
            instrument.kind = CBench::EKind::Switchbox;
        else if (kind == "plain")
            instrument.kind = CBench::EKind::Plain;
        else
            Fail(Join(path, "kind"), "unknown kind " + Shown(kind) + " (switchbox or plain)");
        instrument.idn = Text(object, path, "idn");
        // The kind splits the keys: cards and self_test belong to a switchbox, ctyp to a plain
        // instrument, while idn and errors fit either.
        const bool switchbox = instrument.kind == CBench::EKind::Switchbox;
        if (object.contains("cards") && !switchbox)
            Fail(Join(path, "cards"), "only a switchbox has cards (a plain instrument has ctyp)");
        if (object.contains("ctyp") && switchbox)
            Fail(Join(path, "ctyp"), "only a plain instrument has ctyp (a switchbox has cards)");
        if (object.contains("self_test") && !switchbox)
            Fail(Join(path, "self_test"), "only a switchbox has it");
        if (object.contains("cards"))
            instrument.cards = Cards(object.at("cards"), Join(path, "cards"));
        if (object.contains("ctyp"))
            instrument.cardTypes = TextList(object.at("ctyp"), Join(path, "ctyp"));
        if (object.contains("errors"))
            instrument.errors = Errors(object.at("errors"), Join(path, "errors"));
        // Without the key the result keeps the default of SInstrument.
        if (auto result = OptionalInteger(object, path, "self_test", 0, kMaxSelfTestResult))
            instrument.selfTestResult = *result;
        return instrument;
    }

    std::vector<CBench::SCard> Cards(const json &list, const std::string &path) const {
        if (!list.is_array())
            Fail(path, "must be a list");
        std::vector<CBench::SCard> cards;
        // Card numbers already used by this instrument; another instrument on the bench may use
        // them again.
        std::set<int> numbers;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = path + "[" + std::to_string(i) + "]";
            const json &object = Object(list[i], key);
            AllowKeys(object, key, {"number", "type", "function", "closed"});
            CBench::SCard card;
            if (!object.contains("number"))
                Fail(Join(key, "number"), "is missing");
            card.number = Integer(object.at("number"), Join(key, "number"), CCard::kMinNumber,
                                  CCard::kMaxNumber);
            // insert reports false when the number is already in the set, so this one call both
            // checks and records it.
            if (!numbers.insert(card.number).second)
                Fail(Join(key, "number"),
                     "card " + std::to_string(card.number) + " is listed twice");
            card.type = Text(object, key, "type");
            // A card without the key keeps the default function of SCard. This has to be settled
            // before "closed" is read, because the function decides which channels exist.
            card.function =
                OptionalInteger(object, key, "function", CCard::kMinFunction, CCard::kMaxFunction)
                    .value_or(card.function);
            if (object.contains("closed"))
                card.closed = Closed(object.at("closed"), Join(key, "closed"), card.function);
            cards.push_back(std::move(card));
        }
        return cards;
    }

    std::vector<int> Closed(const json &list, const std::string &path, int function) const {
        if (!list.is_array())
            Fail(path, "must be a list of channels");
        std::vector<int> channels;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = path + "[" + std::to_string(i) + "]";
            // Two steps: the integer must lie within the widest channel range, then the card's
            // function must have that channel. The numbering can have gaps or depend on the
            // function, which a plain range would not show.
            const int channel = Integer(list[i], key, 0, CCard::kLastBusRelay);
            if (!CCard::HasChannel(function, channel))
                Fail(key, "channel " + std::to_string(channel) + " does not exist under function " +
                              std::to_string(function));
            channels.push_back(channel);
        }
        return channels;
    }

    std::vector<std::string> TextList(const json &list, const std::string &path) const {
        if (!list.is_array())
            Fail(path, "must be a list of texts");
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A single entry of another type refuses the whole list, and the complaint gives its
            // index.
            if (!list[i].is_string())
                Fail(path + "[" + std::to_string(i) + "]", "must be a text");
            texts.push_back(list[i].get<std::string>());
        }
        return texts;
    }

    std::vector<CErrorQueue::SEntry> Errors(const json &list, const std::string &path) const {
        if (!list.is_array())
            Fail(path, "must be a list of [code, \"message\"] pairs");
        std::vector<CErrorQueue::SEntry> errors;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string key = path + "[" + std::to_string(i) + "]";
            const json &entry = list[i];
            // The order of the tests matters: entry[1] is touched only once the entry is known to
            // be a list of two. A valid pair looks like [-113, "Undefined header"].
            if (!entry.is_array() || entry.size() != 2 || !entry[1].is_string())
                Fail(key, "must be a [code, \"message\"] pair");
            // The code may use the full signed 32-bit range; a bad one is reported under the path
            // of the pair with "[0]" added.
            errors.push_back({Integer(entry[0], key + "[0]", INT32_MIN, INT32_MAX),
                              entry[1].get<std::string>()});
        }
        return errors;
    }

    // Reads the faults one by one and keeps them in the order of the file.
    std::vector<CBench::SFault> Faults(const json &list, const std::string &path) const {
        if (!list.is_array())
            Fail(path, "must be a list");
        std::vector<CBench::SFault> faults;
        for (std::size_t i = 0; i < list.size(); ++i)
            faults.push_back(Fault(list[i], path + "[" + std::to_string(i) + "]"));
        return faults;
    }

    // Reads one fault. The action is read before the keys are checked, since it decides which keys
    // are allowed.
    CBench::SFault Fault(const json &value, const std::string &path) const {
        const json &object = Object(value, path);
        CBench::SFault fault;
        const std::string action = Text(object, path, "action");
        const SActionName *found = nullptr;
        for (const SActionName &known : kActions)
            if (known.name == action)
                found = &known;
        if (found == nullptr)
            Fail(Join(path, "action"),
                 "unknown action " + Shown(action) +
                     " (timeout, delay, answer, error, io-error, open-fails, attribute-fails)");
        fault.action = found->action;
        // Every branch names its own allowed keys, so a key of another action is refused: "ms" is
        // accepted for a delay but unknown for a timeout. The keys common to all actions, "match"
        // and "times", are read after the switch.
        switch (fault.action) {
        case CBench::EAction::Delay:
            AllowKeys(object, path, {"action", "match", "times", "ms"});
            if (!object.contains("ms"))
                Fail(Join(path, "ms"), "is missing (the delay in milliseconds)");
            fault.ms =
                static_cast<unsigned>(Integer(object.at("ms"), Join(path, "ms"), 0, kMaxDelayMs));
            break;
        case CBench::EAction::Answer:
            AllowKeys(object, path, {"action", "match", "times", "text"});
            fault.text = Text(object, path, "text");
            break;
        case CBench::EAction::Error:
            AllowKeys(object, path, {"action", "match", "times", "code", "message"});
            if (!object.contains("code"))
                Fail(Join(path, "code"), "is missing");
            fault.code = Integer(object.at("code"), Join(path, "code"), INT32_MIN, INT32_MAX);
            fault.message = Text(object, path, "message");
            break;
        case CBench::EAction::OpenFails:
            AllowKeys(object, path, {"action", "match", "times", "status"});
            // Optional: without it the status keeps the default of SFault.
            if (object.contains("status"))
                fault.status = Status(object.at("status"), Join(path, "status"));
            break;
        case CBench::EAction::AttributeFails: {
            AllowKeys(object, path, {"action", "match", "times", "attribute"});
            const std::string name = Text(object, path, "attribute");
            // The name is resolved to its number while loading, so a misspelt attribute is refused
            // here rather than giving a fault that never applies.
            const CAttribute *attribute = CAttribute::FindByName(name);
            if (attribute == nullptr)
                Fail(Join(path, "attribute"), "unknown attribute " + Shown(name));
            fault.attribute = attribute->Id();
            break;
        }
        case CBench::EAction::Timeout:
        case CBench::EAction::IoError:
            AllowKeys(object, path, {"action", "match", "times"});
            break;
        }
        // When "match" or "times" is missing, the default of SFault stays in place.
        if (object.contains("match"))
            fault.match = Text(object, path, "match");
        if (auto times = OptionalInteger(object, path, "times", 0, kMaxTimes))
            fault.times = *times;
        return fault;
    }

    // A VISA error status, as a number or a "0x..." text.
    ViStatus Status(const json &value, const std::string &key) const {
        long long number = 0;
        if (value.is_string()) {
            const std::string text = value.get<std::string>();
            char *end = nullptr;
            errno = 0;
            // Base 0 takes the radix from the text: "0x" means hexadecimal, a leading 0 octal,
            // anything else decimal. errno is cleared beforehand because strtoull sets it on
            // overflow but never resets it.
            const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
            // The empty text needs its own test, since strtoull would stop at its end at once and
            // leave no stray character to notice.
            if (text.empty() || *end != '\0' || errno != 0 || parsed > UINT32_MAX)
                Fail(key,
                     Shown(text) + " is not a status (a number or a text like \"0xBFFF0011\")");
            // Passing through the unsigned 32-bit type keeps the bit pattern: "0xBFFF0011" is
            // 3221159953 and becomes -1073807343 as a signed status.
            number = static_cast<long long>(static_cast<ViStatus>(static_cast<ViUInt32>(parsed)));
        } else {
            // A plain number has to be the signed value already: -1073807343 is accepted, while
            // 3221159953 is out of range in this form.
            number = Integer(value, key, INT32_MIN, INT32_MAX);
        }
        // Success and warning codes are zero or positive, so they are refused in either form.
        if (number >= 0)
            Fail(key, "must be a VISA error status (negative, like \"0xBFFF0011\")");
        return static_cast<ViStatus>(number);
    }

    // Each name once, however it is written; a name seen is looked up, not compared
    // with every earlier one.
    void CheckUnique(const CBench::SResource &resource, std::size_t index, const std::string &key) {
        const auto parsed = CResourceName::Parse(resource.name);
        if (!parsed)
            return;
        // emplace leaves an existing entry alone and returns it, so after a clash `earlier` holds
        // the index of the resource that had the name first.
        const auto [earlier, added] = m_seen.emplace(parsed->Identity(), index);
        if (!added)
            Fail(key + ".name", parsed->Canonical() + " is already resources[" +
                                    std::to_string(earlier->second) + "]");
    }

    // Put in front of each complaint: the file's path, or the name of the built-in bench.
    std::string m_source;
    std::unordered_map<std::string, std::size_t> m_seen; // resource identities, their index
};

// Reads through the document before it is parsed whole, refusing lists and
// objects nested too deeply, and naming the key where they sit.
class CNestingGuard {
public:
    // Keeps only a reference, so the reader must outlive the guard; it is used for nothing but its
    // Fail.
    explicit CNestingGuard(const CReader &reader) : m_reader(reader) {}

    // The events of nlohmann::json's SAX interface.
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(json::number_integer_t) { return Value(); }
    bool number_unsigned(json::number_unsigned_t) { return Value(); }
    bool number_float(json::number_float_t, const std::string &) { return Value(); }
    bool string(std::string &) { return Value(); }
    bool binary(json::binary_t &) { return Value(); }
    bool start_object(std::size_t) { return Start(false); }
    bool start_array(std::size_t) { return Start(true); }
    // Keys occur only inside an object, so there is a level to write to. The key is stored in its
    // shown form, already shortened, because it serves only the path of a complaint.
    bool key(std::string &key) {
        m_levels.back().key = ShownKey(key);
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    // The whole parse that follows reports it.
    bool parse_error(std::size_t, const std::string &, const json::exception &) { return false; }

private:
    // One open list or object. Together the levels form the path from the root to the element
    // being read.
    struct SLevel {
        bool list = false;
        std::size_t elements = 0; // read so far, in a list
        std::string key;          // the latest, in an object
    };

    // The test comes before the push, so 32 open levels are accepted and the start of the 33rd is
    // refused. Path() then describes the levels that are already open.
    bool Start(bool list) {
        if (m_levels.size() >= kMaxNesting)
            m_reader.Fail(Path(), "nested deeper than " + std::to_string(kMaxNesting) + " levels");
        m_levels.push_back({list, 0, {}});
        return true;
    }

    // Closing a list or object also finishes one element of the level around it, so the level is
    // removed first and then counted as a value there.
    bool End() {
        m_levels.pop_back();
        return Value();
    }

    // Only lists count their elements; in an object the latest key already tells the place.
    // Returning true lets the parser go on.
    bool Value() {
        if (!m_levels.empty() && m_levels.back().list)
            ++m_levels.back().elements;
        return true;
    }

    // The key path of the element being read, down to where lists start to
    // nest in lists (`resources[0].comment` for its value [[[...]]]).
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            // A list directly inside a list ends the path, which keeps it from becoming a long row
            // of indexes.
            const bool listInList = i + 1 < m_levels.size() && m_levels[i + 1].list;
            if (m_levels[i].list && listInList)
                break;
            if (m_levels[i].list) {
                path += '[';
                // Only finished elements have been counted, so the count equals the zero-based
                // index of the one being read: after two finished elements it is 2.
                path += std::to_string(m_levels[i].elements);
                path += ']';
            } else {
                if (!path.empty())
                    path += '.';
                path += m_levels[i].key;
            }
        }
        // The path is empty when the outermost value is itself a list of lists; the document's own
        // key stands in for it.
        return path.empty() ? "bench" : path;
    }

    const CReader &m_reader;
    std::vector<SLevel> m_levels;
};

} // namespace

CBench CBench::FromText(std::string_view text, const std::string &source) {
    CReader reader(source);
    CNestingGuard guard(reader);
    json root;
    try {
        // The guard refuses deep nesting; the whole parse then reports any other fault.
        static_cast<void>(json::sax_parse(text.begin(), text.end(), &guard));
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception &e) {
        // The parser's message is cut to 80 characters, as it can quote parts of the input.
        reader.Fail("json", "not valid JSON: " + CutShort(e.what(), kMaxShownText * 2));
    }
    CBench bench;
    // Document goes first because it checks that the root is an object with known keys, which Lan
    // takes for granted.
    bench.m_resources = reader.Document(root);
    bench.m_lan = reader.Lan(root);
    return bench;
}

// Reads the file whole and uses its path as the source in complaints. An empty file gives an empty
// text, which FromText refuses as invalid JSON.
CBench CBench::FromFile(const std::string &path) {
    // Binary mode hands the parser the bytes as they are, without any translation of line endings.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw CError(path + ": file: cannot be read: " + std::strerror(errno));
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad())
        throw CError(path + ": file: cannot be read: " + std::strerror(errno));
    return FromText(content.str(), path);
}

// Parses the text anew on each call, so callers get a bench of their own.
CBench CBench::BuiltIn() {
    return FromText(kBuiltInText, std::string(kBuiltInSource));
}

std::string_view CBench::BuiltInText() {
    return kBuiltInText;
}

} // namespace simvisa
