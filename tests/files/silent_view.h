#pragma once

#include "files/batch_rename.h"

// A batch view that shows nothing: for runs whose effects the test reads from the folder.
class SilentView : public quillory::BatchView
{
public:
    void SetWaitCursor(bool) override {}
    void SetPositionText(const std::string&) override {}
    void SetShiftFromText(const std::string&) override {}
    void ShowForbiddenName() override {}
    void ShowKeptNames(const quillory::BatchReport&) override {}
};
