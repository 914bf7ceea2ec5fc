#pragma once

#include "rules/rename_options.h"
#include "rules/text.h"

#include <functional>
#include <string>

// Tests write their cases in UTF-8; these turn them into the program's text model and back.
inline quillory::Text T(const std::string& utf8)
{
    return quillory::DecodeName(utf8);
}
inline std::string S(const quillory::Text& text)
{
    return quillory::EncodeName(text);
}

#include <gtest/gtest.h>

// Names the instances of a table by the case's own `name` field.
struct CaseName
{
    template <class Param> std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return info.param.name;
    }
};

// Options for one mode, with the fields a case cares about set by `tune`.
inline quillory::RenameOptions Options(quillory::RenameMode mode,
                                       const std::function<void(quillory::RenameOptions&)>& tune = {})
{
    quillory::RenameOptions options;
    options.Mode = mode;
    if (tune)
        tune(options);
    return options;
}
