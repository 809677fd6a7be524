#include "core/progreso.h"

namespace {

class ProgresoMudo final : public Progreso {
public:
    void inicio(const QString&, qint64) override {}
    bool paso(qint64) override { return true; }
    void fin() override {}
};

}  // namespace

Progreso& sinProgreso()
{
    static ProgresoMudo mudo;
    return mudo;
}
