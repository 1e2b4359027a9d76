// The LAN protocol pieces with what a network may send them: XDR items
// longer than their bound or their data, records cut into fragments or too
// long, messages that are no RPC calls.
#include "simvisa/lan/RecordAssembler.h"
#include "simvisa/lan/RpcMessage.h"
#include "simvisa/lan/XdrReader.h"
#include "simvisa/lan/XdrWriter.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using simvisa::CRecordAssembler;
using simvisa::CRpcMessage;
using simvisa::CXdrReader;
using simvisa::CXdrWriter;

// Writes each word as a 4-byte XDR integer, which lets the tests state lengths and headers that
// disagree with the data behind them.
std::string Words(std::initializer_list<std::uint32_t> words) {
    CXdrWriter writer;
    for (std::uint32_t word : words)
        writer.UInt32(word);
    return writer.Take();
}

TEST(Xdr, OpaqueIsPaddedAndBounded) {
    const std::string data = CXdrWriter().Opaque("abcde").UInt32(7).Take();
    // The length word takes 4 bytes, "abcde" is padded from 5 to 8, and the integer takes 4: 16 in
    // all. Reading 7 afterwards shows that the reader skipped the padding.
    EXPECT_EQ(data.size(), 4u + 8u + 4u);
    CXdrReader reader(data);
    std::string text;
    std::uint32_t after = 0;
    EXPECT_TRUE(reader.Opaque(text, 5));
    EXPECT_EQ(text, "abcde");
    EXPECT_TRUE(reader.UInt32(after));
    EXPECT_EQ(after, 7u);
    EXPECT_FALSE(reader.UInt32(after)) << "nothing is left";
    struct SCase {
        const char *what;
        std::string data;
        std::size_t max;
    };
    // Each case breaks one rule. With SIZE_MAX as bound only the 8 bytes really present can refuse
    // the huge length, and the cut to 10 bytes keeps all of "abcde" but just one of its three
    // padding bytes.
    for (const SCase &c :
         {SCase{"longer than its bound", CXdrWriter().Opaque("abcde").Take(), 4},
          SCase{"longer than the data", Words({0xFFFFFFF0u, 1, 2}), SIZE_MAX},
          SCase{"padding cut off", CXdrWriter().Opaque("abcde").Take().substr(0, 10), 16},
          SCase{"length cut short", std::string(3, '\0'), 16}}) {
        CXdrReader bad(c.data);
        EXPECT_FALSE(bad.Opaque(text, c.max)) << c.what;
        EXPECT_FALSE(bad.Ok()) << c.what;
        // The first two cases still have bytes left for an integer, so the refusal comes from the
        // earlier failure. A caller can therefore read several items and check Ok once.
        EXPECT_FALSE(bad.UInt32(after)) << c.what << ": a failed reader stays failed";
    }
    bool flag = false;
    EXPECT_FALSE(CXdrReader(Words({2})).Bool(flag)) << "a bool is 0 or 1";
}

TEST(RecordMarking, JoinsFragmentsFedInAnyPieces) {
    // A fragment header holds the length in its low 31 bits and marks the last fragment with the
    // top bit. The first header, 4, thus announces more to come, while 0x80000003 ends the record
    // after 3 bytes.
    const std::string first = Words({4}) + "abcd";
    const std::string last = Words({0x80000003u}) + "efg";
    const std::string stream = first + last + CRecordAssembler::Frame("next");
    CRecordAssembler records(64);
    std::string record;
    std::vector<std::string> seen;
    // Feeding single bytes splits the headers as well. Next is called until it has no record left,
    // since any piece may complete one.
    for (char byte : stream) {
        records.Feed(std::string(1, byte));
        while (records.Next(record) == CRecordAssembler::EResult::Record)
            seen.push_back(record);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"abcdefg", "next"}));
    EXPECT_EQ(records.Buffered(), 0u);
}

TEST(RecordMarking, RefusesRecordsBeyondTheBoundBeforeTheirBytesCome) {
    struct SCase {
        const char *what;
        std::string stream;
    };
    // The bound is 64. The second case has fragments of 40 and 30 that fit alone but make 70
    // together, and it is refused on the header, before the 30 bytes arrive.
    for (const SCase &c : {SCase{"one long fragment", Words({0x80000000u | 65})},
                           SCase{"fragments adding up",
                                 Words({40}) + std::string(40, 'x') + Words({0x80000000u | 30})},
                           SCase{"largest length", Words({0xFFFFFFFFu})}}) {
        CRecordAssembler records(64);
        records.Feed(c.stream);
        std::string record;
        EXPECT_EQ(records.Next(record), CRecordAssembler::EResult::TooLarge) << c.what;
    }
}

TEST(RpcMessage, DecodesCallsAndTurnsAwayTheRest) {
    const std::string call = CRpcMessage::Call(9, 0x0607AF, 1, 11, "ARGS");
    const auto decoded = CRpcMessage::DecodeCall(call);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->xid, 9u);
    EXPECT_EQ(decoded->program, 0x0607AFu);
    EXPECT_EQ(decoded->procedure, 11u);
    EXPECT_EQ(decoded->arguments, "ARGS");
    // Another RPC version is decoded only so far as to answer RPC_MISMATCH.
    const auto otherVersion = CRpcMessage::DecodeCall(Words({9, 0, 3}));
    ASSERT_TRUE(otherVersion);
    // The three words are the transaction id, 0 for a call, and the RPC version; nothing after
    // them is needed here.
    EXPECT_EQ(otherVersion->rpcVersion, 3u);
    struct SCase {
        const char *what;
        std::string record;
    };
    // The first 20 bytes of the call are five of its header words, ending before the procedure.
    // The 404 bytes of credentials are complete and need no padding, so only the 400-byte limit
    // can refuse them.
    for (const SCase &c : {
             SCase{"a reply", CRpcMessage::AcceptedReply(9, CRpcMessage::EAccept::Success, {})},
             SCase{"cut in the header", call.substr(0, 20)},
             SCase{"credentials longer than 400 bytes",
                   Words({9, 0, 2, 1, 1, 1, 1, 404}) + std::string(404, 'c') + Words({0, 0})},
             SCase{"empty", {}},
         })
        EXPECT_FALSE(CRpcMessage::DecodeCall(c.record)) << c.what;
    std::uint32_t xid = 0;
    const std::string record = CRpcMessage::AcceptedReply(5, CRpcMessage::EAccept::Success, "RES");
    const auto reply = CRpcMessage::DecodeReply(record, xid);
    ASSERT_TRUE(reply);
    EXPECT_EQ(xid, 5u);
    EXPECT_EQ(reply->results, "RES");
    // A version mismatch is a denied reply without results, so it decodes to nothing instead of to
    // empty results.
    EXPECT_FALSE(CRpcMessage::DecodeReply(CRpcMessage::RpcVersionMismatch(5), xid));
}

} // namespace
