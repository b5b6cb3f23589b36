#pragma once

#include "tests/model/step.h"
#include "tests/reliability/program_fixture.h"

#include <vector>

// The program fixture with its helpers open to the actions, and every
// message box recorded with whether it asked something.
class ModelFixture : public ProgramFixture {
public:
    using ProgramFixture::answer;
    using ProgramFixture::click;
    using ProgramFixture::contents;
    using ProgramFixture::end;
    using ProgramFixture::enter;

    void startProgram() {
        boxes.clear();
        start();
        for (const std::string& b : boxes)
            shown.push_back({b.substr(0, b.find('|')), b.substr(b.find('|') + 1), false, false});
        Application::instance()->setMessageBoxRecorder(
            [this](const QString& c, const QString& t, Application::Icon,
                   Application::Buttons buttons) {
                shown.push_back({c.toStdString(), t.toStdString(),
                                 buttons != Application::Buttons::Ok,
                                 buttons == Application::Buttons::YesNoCancel});
                return answer;
            });
    }

    std::vector<model::Box> shown;
};
