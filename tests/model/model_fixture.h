#pragma once

#include "tests/model/step.h"
#include "tests/support/program_fixture.h"

#include <vector>

// The program fixture with its helpers open to the actions, and every
// message box told with whether it asked something.
class ModelFixture : public ProgramFixture {
public:
    using ProgramFixture::answer;
    using ProgramFixture::boxes;
    using ProgramFixture::click;
    using ProgramFixture::contents;
    using ProgramFixture::end;
    using ProgramFixture::enter;

    void startProgram() {
        boxes.clear();
        start();
    }

    // The boxes shown since they were last cleared, with whether each asked.
    std::vector<model::Box> shown() const {
        std::vector<model::Box> out;
        for (const Box& b : boxes)
            out.push_back({b.caption.toStdString(), b.text.toStdString(),
                           b.buttons != Application::Buttons::Ok,
                           b.buttons == Application::Buttons::YesNoCancel});
        return out;
    }
};
