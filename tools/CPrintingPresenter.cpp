/*
 * Hands alerts to the sink as single lines, counts codes 0 to 49 as errors, and answers at once.
 */
#include "CPrintingPresenter.h"

int CPrintingPresenter::showAlert (const CAlertRequest& request)
{
    // The pair goes first, so it becomes one space, not two.
    const auto text = request.text.replace ("\r\n", " ").replaceCharacters ("\r\n", "  ");
    sink (request.code, text);

    if (request.code >= 0 && request.code < 50)
        ++errors;

    switch (request.kind)
    {
        case CAlertKind::okCancel:
            return 0; // the second button: no
        case CAlertKind::yesNoCancel:
            return 2; // no
        case CAlertKind::message:
            break;
    }
    return 0;
}
