// Base of the program's named objects.
#ifndef SFP_APP_SFPOBJECT_H
#define SFP_APP_SFPOBJECT_H

#include <QString>
#include <utility>

namespace sfp {

class CSFPObject {
public:
    explicit CSFPObject(QString name) : m_name(std::move(name)) {}
    virtual ~CSFPObject() = default;
    CSFPObject(const CSFPObject &) = delete;
    CSFPObject &operator=(const CSFPObject &) = delete;

    // Run-time class name.
    virtual const char *ClassName() const = 0;

    const QString m_name;
};

} // namespace sfp

#endif
