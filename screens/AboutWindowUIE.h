#pragma once

#include "ui/WindowUIE.h"

// The credits: the game's name, version and licence ("GameInfo"), who wrote and drew it and the
// libraries it is made with, with a short entrance once the window has opened, and the links to
// the web site, the e-mail address and the privacy policy (settings; a button whose link is not
// set is hidden). A link the desktop cannot open is told in "LinkNotice", with its address.
class AboutWindowUIE : public WindowUIE {
public:
    // EventOpen of the window, bound in the template.
    void OnOpen();
    void OnSiteButtonPress();
    void OnMailButtonPress();
    void OnPolicyButtonPress();

protected:
    void OnStart() override;

private:
    void OpenLink(const char* what, const std::string& url);
};
