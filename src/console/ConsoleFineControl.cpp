// What the on-screen Kivos' fine control asks of the console: a return to the default value and
// a reading for the bubble over the Kivo.
#include "CConsole.h"
#include "KivoArithmetic.h"

void CConsole::resetKivo (int id)
{
    auto* kivo = getKivo (id);
    if (auto* control = controlToPlay (kivo))
        playValue (*kivo, kivoarithmetic::defaultValue (*control));
}

CWidgetHost::CKivoReading CConsole::describeKivo (int id) const
{
    const auto* kivo = getKivo (id);
    if (kivo == nullptr || kivo->control == nullptr || ! kivo->control->isBound())
        return {};
    return { kivo->control->name, kivoarithmetic::valueText (*kivo->control) };
}
