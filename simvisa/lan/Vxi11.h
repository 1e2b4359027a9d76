// The numbers of the VXI-11 protocol (rev 1.0) and of the portmapper
// (RFC 1833) that the client and the server share.
#ifndef SFP_SIMVISA_LAN_VXI11_H
#define SFP_SIMVISA_LAN_VXI11_H

#include <cstdint>

namespace simvisa::vxi11 {

// The protocol is split over three RPC programs. The client calls the core and abort programs on
// the instrument; the interrupt program is served on the client's side, and the instrument calls
// it.
constexpr std::uint32_t kCoreProgram = 0x0607AF;
constexpr std::uint32_t kAbortProgram = 0x0607B0;
constexpr std::uint32_t kInterruptProgram = 0x0607B1;
constexpr std::uint32_t kVersion = 1;

// kDeviceAbort belongs to the abort program, the numbers from kCreateLink on to the core program.
// They go over the wire, so the gaps must stay.
enum EProcedure : std::uint32_t {
    kNull = 0,
    kDeviceAbort = 1,
    kCreateLink = 10,
    kDeviceWrite = 11,
    kDeviceRead = 12,
    kDeviceReadStb = 13,
    kDeviceTrigger = 14,
    kDeviceClear = 15,
    kDeviceRemote = 16,
    kDeviceLocal = 17,
    kDeviceLock = 18,
    kDeviceUnlock = 19,
    kDeviceEnableSrq = 20,
    kDeviceDocmd = 22,
    kDestroyLink = 23,
    kCreateIntrChan = 25,
    kDestroyIntrChan = 26,
};

// Device_Flags
constexpr std::int32_t kFlagWaitLock = 1;
// The flags are bits to be combined: END together with a termination character gives 8 | 128 =
// 136.
constexpr std::int32_t kFlagEnd = 8;
constexpr std::int32_t kFlagTermCharSet = 128;

// Device_ReadResp reasons
constexpr std::int32_t kReasonRequestCount = 1;
// Reasons are bits too, to be tested one by one: a termination character that also ends the
// message can give 2 | 4 = 6.
constexpr std::int32_t kReasonTermChar = 2;
constexpr std::int32_t kReasonEnd = 4;

// Device_ErrorCode
enum EError : std::int32_t {
    kNoError = 0,
    kSyntaxError = 1,
    kDeviceNotAccessible = 3,
    kInvalidLink = 4,
    kParameterError = 5,
    kChannelNotEstablished = 6,
    kOperationNotSupported = 8,
    kOutOfResources = 9,
    kDeviceLocked = 11,
    kNoLockHeld = 12,
    kIoTimeout = 15,
    kIoError = 17,
    kInvalidAddress = 21,
    kAbort = 23,
    kChannelAlreadyEstablished = 29,
};

// Longest device name and SRQ handle taken from a client.
constexpr std::size_t kMaxDeviceName = 256;
constexpr std::size_t kMaxSrqHandle = 40;

// The portmapper
constexpr std::uint32_t kPortmapProgram = 100000;
constexpr std::uint32_t kPortmapVersion = 2;
constexpr std::uint16_t kPortmapPort = 111;
constexpr std::uint32_t kPortmapSet = 1;
constexpr std::uint32_t kPortmapUnset = 2;
// Looks up the port for a program, version and protocol; the answer 0 means that none is
// registered.
constexpr std::uint32_t kPortmapGetPort = 3;
constexpr std::uint32_t kPortmapDump = 4;
// IP protocol numbers, as they stand in a portmapper mapping.
constexpr std::uint32_t kProtocolTcp = 6;
constexpr std::uint32_t kProtocolUdp = 17;

} // namespace simvisa::vxi11

#endif
