// quillory-rule-docs FORM: prints the part of quillory-rename's completion files (FORM bash, zsh
// or fish) or of its manual page (man) that the table of rule kinds makes: --mode and the options
// of the steps. scripts/update-rule-docs.sh puts it between the marker lines of each file, and the
// packaging test checks that each file holds what the table gives. Not installed.
#include "rules/recipe.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

using namespace quillory;

namespace {

// Declared ahead because RoffLines escapes its words with it.
std::string Roff(std::string_view text);

// One option of the steps, once however many kinds take it, with the kinds that do.
struct StepOption
{
    // Points at the entry of the first kind that takes the option. Its type, help and choices
    // speak for all the kinds listed.
    const ParamSpec* spec;
    std::vector<std::string_view> kinds;
};

// Merges the parameters of all kinds by name, in the order in which the table first shows them. If
// one kind takes x and y and the next takes y, the result is x with the first kind and y with
// both. A later kind's own help or choices for y would not be printed.
std::vector<StepOption> StepOptions()
{
    std::vector<StepOption> options;
    for (const RuleKindInfo* kind : RuleKinds()) {
        for (const ParamSpec& spec : kind->params) {
            const auto found = std::find_if(options.begin(), options.end(), [&](const StepOption& option) {
                return option.spec->name == spec.name;
            });
            if (found == options.end())
                options.push_back({&spec, {kind->name}});
            else
                found->kinds.push_back(kind->name);
        }
    }
    return options;
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view separator)
{
    std::string text;
    for (const std::string_view word : words)
        text += (text.empty() ? "" : std::string(separator)) + std::string(word);
    return text;
}

std::vector<std::string_view> KindNames()
{
    std::vector<std::string_view> names;
    for (const RuleKindInfo* kind : RuleKinds())
        names.push_back(kind->name);
    return names;
}

std::vector<std::string_view> Choices(const ParamSpec& spec)
{
    std::vector<std::string_view> names;
    for (const ParamChoice& choice : spec.choices)
        names.push_back(choice.name);
    return names;
}

// `text` with each character of `special` preceded by `escape`.
std::string Escaped(std::string_view text, std::string_view special, std::string_view escape)
{
    std::string out;
    for (const char c : text) {
        if (special.find(c) != std::string_view::npos)
            out += escape;
        out += c;
    }
    return out;
}

// A text in single quotes of a shell: each quote closes, is escaped and opens again.
std::string ShellQuoted(std::string_view text)
{
    // The text it's becomes 'it'\''s', which the shell reads back as one word.
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Prints a piece of a shell function that expects $prev to be set around it and leaves its
// suggestions in values. Flags get no branch, since no value follows them; they still appear in
// step_options.
void Bash()
{
    std::cout << "    case $prev in\n    --mode) values=\"" << Joined(KindNames(), " ") << "\" ;;\n";
    std::vector<std::string_view> freeText;
    std::vector<std::string_view> names;
    for (const StepOption& option : StepOptions()) {
        const ParamSpec& spec = *option.spec;
        names.push_back(spec.name);
        // For ChoiceOrInteger only the named choices are offered; a number has to be typed.
        if (spec.type == ParamType::Choice || spec.type == ParamType::ChoiceOrInteger)
            std::cout << "    --" << spec.name << ") values=\"" << Joined(Choices(spec), " ") << "\" ;;\n";
        else if (spec.type != ParamType::Flag)
            freeText.push_back(spec.name);
    }
    // Joined puts its separator only between names, so the first "--" is written by hand: a and b
    // give "--a | --b)". Without the guard, an empty list would print a branch for a bare "--".
    if (!freeText.empty())
        std::cout << "    --" << Joined(freeText, " | --") << ")\n        return 0 # free text\n        ;;\n";
    std::cout << "    esac\n    local step_options=\"--mode --" << Joined(names, " --") << "\"\n";
}

// Prints an array of option descriptions for zsh's _arguments. The leading '*' lets an option be
// given more than once, as a command line with several steps needs.
void Zsh()
{
    std::cout << "local -a rule_options=(\n  '*--mode=[the rule of a step]:mode:(" << Joined(KindNames(), " ")
              << ")'\n";
    for (const StepOption& option : StepOptions()) {
        const ParamSpec& spec = *option.spec;
        // Brackets enclose the help and colons separate the fields, so both are escaped inside the
        // text, as is the backslash itself.
        const std::string help = Escaped(std::string(spec.help), "[]:\\", "\\");
        std::string line = "*--" + std::string(spec.name);
        if (spec.type == ParamType::Flag) {
            line += "[" + help + "]";
        } else {
            line += "=[" + help + "]:" + Escaped(std::string(spec.valueName), ":\\", "\\") + ":";
            // A single space as the action means that a value is required but nothing is suggested
            // for it.
            line += spec.choices.empty() ? " " : "(" + Joined(Choices(spec), " ") + ")";
        }
        // Quoted last, over the escaped line: the shell takes the quotes off first and leaves the
        // backslashes for _arguments to read.
        std::cout << "  " << ShellQuoted(line) << '\n';
    }
    std::cout << ")\n";
}

void Fish()
{
    std::cout << "complete -c quillory-rename -l mode -x -a " << ShellQuoted(Joined(KindNames(), " "))
              << " -d 'The rule of a step'\n";
    for (const StepOption& option : StepOptions()) {
        const ParamSpec& spec = *option.spec;
        std::cout << "complete -c quillory-rename -l " << spec.name;
        // -x tells fish that the option needs a value and that file names are not offered for it;
        // a flag takes none.
        if (spec.type != ParamType::Flag)
            std::cout << " -x";
        if (!spec.choices.empty())
            std::cout << " -a " << ShellQuoted(Joined(Choices(spec), " "));
        std::cout << " -d " << ShellQuoted(spec.help) << '\n';
    }
}

// A text as man(7) roff prints it, on lines of at most 80 bytes.
std::string RoffLines(std::string_view text)
{
    std::string out;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further space find gives npos, which min turns into the end of the text, so
        // the last word is taken too.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // Escaped word by word, because wrapping may put any word at the start of a line, where a
        // leading dot or quote needs its guard.
        const std::string word = Roff(text.substr(start, end - start));
        // Measured after escaping, the joining space included: 75 bytes and a word of 4 make 80
        // and stay together, while a word of 5 starts a new line. A single word longer than 80
        // bytes is not split.
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line;
}

// A text as man(7) roff prints it.
std::string Roff(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // roff takes a line that starts with a dot or a single quote as a request. The zero-width \&
    // in front makes it plain text.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// Prints the kinds as a list set in between .RS and .RE, then one entry for each option with the
// kinds that take it. Each help text is printed without a line break after it, so that the "." or
// "; with" that follows joins its last word.
void Man()
{
    std::cout << ".TP\n.BI \\-\\-mode \" mode\"\nThe rule of a step, one of:\n.RS\n";
    for (const RuleKindInfo* kind : RuleKinds())
        std::cout << ".TP\n.B " << Roff(kind->name) << '\n' << RoffLines(kind->help) << ".\n";
    std::cout << ".RE\n.IP\nEach step needs one; see\n.BR MODES .\n";
    for (const StepOption& option : StepOptions()) {
        const ParamSpec& spec = *option.spec;
        std::cout << ".TP\n";
        if (spec.type == ParamType::Flag)
            std::cout << ".B \\-\\-" << Roff(spec.name) << '\n';
        else
            std::cout << ".BI \\-\\-" << Roff(spec.name) << " \" " << Roff(spec.valueName) << "\"\n";
        // .BR alternates bold and roman between its arguments. The quotes keep the option and its
        // list of kinds one bold argument, and the full stop comes out roman.
        std::cout << RoffLines(spec.help) << "; with\n.BR \"\\-\\-mode " << Roff(Joined(option.kinds, ", "))
                  << "\" .\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Any other number of arguments leaves the form empty, which matches no branch and ends in the
    // usage message.
    const std::string_view form = argc == 2 ? argv[1] : "";
    if (form == "bash")
        Bash();
    else if (form == "zsh")
        Zsh();
    else if (form == "fish")
        Fish();
    else if (form == "man")
        Man();
    else {
        std::cerr << "usage: quillory-rule-docs bash|zsh|fish|man\n";
        return 2;
    }
    // Flushed before the status is chosen, so that output cut short by a failed write returns 1 to
    // the calling script.
    return std::cout.flush() ? 0 : 1;
}
