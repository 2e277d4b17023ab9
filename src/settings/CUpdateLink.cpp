#include "CUpdateLink.h"

#include "platform/UrlLauncher.h"
#include "report/Alerts.h"

CUpdateLink::CUpdateLink (const juce::String& linkText, const juce::String& targetToUse)
    : juce::HyperlinkButton (linkText, juce::URL()), target (targetToUse)
{
    // The tooltip names the target even when it is not opened, so the user sees why.
    setTooltip (target);
}

bool CUpdateLink::isLaunchable (const juce::String& candidate)
{
    if (candidate.isEmpty() || candidate.length() > 2000)
        return false;
    for (auto c : candidate)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;

    const juce::URL url (candidate);
    const auto scheme = url.getScheme().toLowerCase();
    if (scheme != "http" && scheme != "https")
        return false;
    // "https:foo" or "https:///x" name no host.
    return candidate.substring (scheme.length()).startsWith ("://") && url.getDomain().isNotEmpty();
}

void CUpdateLink::clicked()
{
    // Where nothing opens it, the user is given the address to open by hand rather than a click
    // that does nothing.
    if (isLaunchable (target) && ! CService<CUrlLauncher>::get().launch (juce::URL (target)))
        showErrorAlert (30, target);
}
