#pragma once

#include "ui/WindowUIE.h"

// The credits: who wrote and drew the game, with a short entrance once the window has opened,
// and the links to the web site, the e-mail address and the privacy policy (settings).
class AboutWindowUIE : public WindowUIE {
public:
    // EventOpen of the window, bound in the template.
    void OnOpen();
    void OnSiteButtonPress();
    void OnMailButtonPress();
    void OnPolicyButtonPress();

protected:
    void OnStart() override { Initialize(); }

private:
    void OpenLink(const char* what, const std::string& url);
};
