#pragma once
// The root of the component tree: a QObject whose objectName is the component's Name.
#include "vcl/export.h"

#include <QObject>
#include <QString>

namespace vcl {

class VCL_EXPORT TComponent : public QObject {
public:
    explicit TComponent(QObject* owner = nullptr);
    ~TComponent() override;
    QString Name() const { return objectName(); }
};

} // namespace vcl
