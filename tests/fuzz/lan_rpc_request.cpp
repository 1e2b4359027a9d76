// The bytes of one client connection, as simvisa-server takes them: cut
// into records, each decoded as an RPC call to the VXI-11 core channel and
// to the portmapper, carried out on the built-in bench. The client's links
// go when the input ends, as when a connection closes.
#include "simvisa-server/LinkTable.h"
#include "simvisa-server/PortmapService.h"
#include "simvisa-server/ServerTrace.h"
#include "simvisa-server/Vxi11Service.h"
#include "simvisa/SimVisa.h"
#include "simvisa/lan/RecordAssembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using simvisa::CBench;
using simvisa::CSimVisa;

struct SBench {
    SBench() {
        unsetenv(CSimVisa::kBenchVariable);
        unsetenv(CSimVisa::kRealTimeVariable); // the bench's delays do not wait
        unsetenv(CSimVisa::kLogVariable);
        visa.OpenDefaultRM(&rm);
        links = std::make_unique<simvisa::CLinkTable>(visa, rm, CBench::BuiltIn(), 64);
        // Lock time-outs are not waited out either.
        service = std::make_unique<simvisa::CVxi11Service>(*links, trace, 1, 0);
    }
    CSimVisa visa;
    ViSession rm = VI_NULL;
    simvisa::CServerTrace trace;
    std::unique_ptr<simvisa::CLinkTable> links;
    std::unique_ptr<simvisa::CVxi11Service> service;
    simvisa::CPortmapService portmap{2, 3};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static SBench bench;
    static std::uint64_t connection = 0;
    const simvisa::CVxi11Service::SClient client{"127.0.0.1:1", ++connection};
    simvisa::CRecordAssembler records(simvisa::CVxi11Service::kMaxRecord);
    records.Feed({reinterpret_cast<const char *>(data), size});
    std::string record;
    while (records.Next(record) == simvisa::CRecordAssembler::EResult::Record) {
        if (!bench.service->Handle(simvisa::CVxi11Service::EChannel::Core, record, client))
            break;
        bench.service->Handle(simvisa::CVxi11Service::EChannel::Abort, record, client);
        bench.portmap.Handle(record);
    }
    bench.links->DestroyOf(client.connection);
    return 0;
}
