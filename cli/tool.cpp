#include "cli/tool.h"

#include <ostream>

#include "cli/demo-command.h"
#include "cli/info-commands.h"
#include "cli/render-command.h"
#include "cli/read-limits.h"
#include "cli/suggestions.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

using Run = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Declared ahead because the table needs its address, while its body searches that same table
// through FindSubcommand.
int RunHelp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Subcommand {
  const char* name;
  const char* synopsis;
  const char* summary;
  Run run;
};

const Subcommand kSubcommands[] = {
    {"list", "list [--header]",
     "every effect in registry order: symbol, display name, set name, changes alpha (--header: name the fields)",
     &RunList},
    {"params", "params EFFECT", "the effect's parameter table: row, name, id, type, range, default, meaning",
     &RunParams},
    {"help", "help [EFFECT|COMMAND]", "the effect's help text, or how to use a command", &RunHelp},
    {"render", "render EFFECT [OPTIONS]", "drive one instance through frames and write what it draws", &RunRender},
    {"demo", "demo [DIR]",
     "every effect's showcase on the built-in sample sprite, with an index page (DIR: tessera-demo)", &RunDemo},
};

// The match is exact and case-sensitive. The result is null when no row has the name, so callers
// must test it.
const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& s : kSubcommands)
    if (name == s.name) return &s;
  return nullptr;
}

// Command names are tried before effects, so an effect named like a command could not be reached
// here. Any word that is not a command goes to RunEffectHelp as an effect's name.
int RunHelp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    out << ToolHelp();
    return kExitSuccess;
  }
  if (args.size() > 1) throw UsageError("help: usage: tessera help [EFFECT|COMMAND]");
  // render and demo have longer texts of their own. They must be tested before the table lookup,
  // which would also find them and print only the summary.
  if (args[0] == "render") {
    out << RenderHelp();
    return kExitSuccess;
  }
  if (args[0] == "demo") {
    out << DemoHelp();
    return kExitSuccess;
  }
  if (const Subcommand* s = FindSubcommand(args[0])) {
    out << "usage: tessera " << s->synopsis << "\n  " << s->summary << "\n";
    return kExitSuccess;
  }
  return RunEffectHelp(args[0], out, err);
}

}  // namespace

std::string ToolHelp() {
  std::string text =
      "usage: tessera COMMAND [ARGUMENTS]\n"
      "\n"
      "Previews the Tessera effects: loads the effect module beside the program (or the one\n"
      "TESSERA_MODULE names) and drives its effects as the host engine does.\n"
      "\n"
      "Commands:\n";
  constexpr std::size_t kSynopsisColumn = 28;
  for (const Subcommand& s : kSubcommands) {
    std::string left = std::string("  ") + s.synopsis;
    left.resize(std::max(left.size() + 1, kSynopsisColumn), ' ');
    text += left + s.summary + "\n";
  }
  text +=
      "\n"
      "tessera help EFFECT shows an effect's properties and functions; tessera help render\n"
      "lists the render options; tessera --version names the tool's and the module's versions.\n"
      "Exit status: 0 done, 1 an effect answered an error code, 2 bad input or output that\n"
      "could not be written (one line on standard error), 3 out of memory. The effects may\n"
      "allocate " + std::string(kDefaultMemoryLimitText) + " through the host (render --memory-limit changes it).\n"
      "\n"
      "Examples:\n"
      "  tessera list\n"
      "  tessera render rgb --props \"[#redShift: 80]\" --out red.png\n"
      "  tessera render rotate --frames 24 --props \"[#animMode: #infinite, #numFrames: 24]\" --out spin.gif\n"
      "  tessera demo gallery\n";
  return text;
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    out << ToolHelp();
    return kExitSuccess;
  }
  if (args[0] == "--version") return RunVersion(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  const Subcommand* command = FindSubcommand(args[0]);
  if (command == nullptr) {
    std::vector<std::string> names = {"--help", "--version"};
    for (const Subcommand& s : kSubcommands) names.push_back(s.name);
    throw UsageError("unknown command '" + args[0] + "'" + DidYouMean(args[0], names) +
                     " (tessera --help lists them)");
  }
  return command->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
}

}  // namespace tessera::cli
