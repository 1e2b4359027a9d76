// What connecting to a switchbox learns: the loaded libraries, the default
// resource manager, where the switchbox sits and which card is current.
// Filled by the connector, owned by whoever runs the instrument.
#ifndef SFP_INSTR_CONNECTION_H
#define SFP_INSTR_CONNECTION_H

#include "visa/SharedLibrary.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace sfp {

struct CConnection {
    // The loaded driver library; stays loaded while the connection lives.
    std::unique_ptr<CSharedLibrary> m_driverLibrary;
    // The loaded VISA library and its default resource manager.
    std::unique_ptr<CSharedLibrary> m_visaLibrary;
    std::uint32_t m_visaManager = 0;

    int m_slot = 0;
    int m_logicalAddress = 0;
    QString m_addressText;
    short m_cardNumber = 0;
    short m_interfaceType = 0;
    // A driver session is open (the driver-backed instrument is in use).
    bool m_live = false;
};

} // namespace sfp

#endif
