// SPDX-License-Identifier: MIT
#include "main/programoptions.h"

#include "batch/optionhelp.h"

namespace {

// Turns the command line into a ProgramOptions and builds the window's usage and help texts.
// ParseProgramOptions hands each argument to ReadOption; a row read without an error goes to Take,
// which stores its value, and an argument without a row is kept in rest. After the loop the
// backend is settled, and only then are the options that depend on it checked.
void Take(ProgramOptions& options, const ReadArgument& read) {
  switch (read.row->id) {
    case Option::Batch:
      options.batch = true;
      break;
    case Option::Backend:
      options.backend = read.value;
      break;
    case Option::Toolkit:
      options.toolkit = read.value;
      break;
    case Option::I2cPage:
      options.i2cPage = static_cast<std::uint32_t>(std::stoul(read.value));
      break;
    case Option::I2cBus:
      options.i2cBus = read.value;
      break;
    case Option::Board:
      options.board = read.value;
      break;
    case Option::Sim:
      options.simDir = read.value;
      break;
    case Option::Trace:
      options.trace = read.value;
      break;
    // Answered by whichever front end runs.
    case Option::Help:
      options.help = true;
      options.rest.emplace_back(read.row->name);
      break;
    case Option::Version:
      options.version = true;
      options.rest.emplace_back(read.row->name);
      break;
    // A row without a case above changes no field and is not passed on in rest either.
    default:
      break;
  }
}

}  // namespace

ProgramOptions ParseProgramOptions(int argc, const char* const* argv, const BuildFeatures& build, std::string* error) {
  ProgramOptions options;
  // Parsing goes on after a fault, so the options come back filled either way and only *error
  // tells of it.
  const auto fault = [error](const std::string& text) {
    if (error->empty()) *error = text;
  };
  for (int i = 1; i < argc; ++i) {
    const ReadArgument read = ReadOption(argv[i], OptionParser::Program, build);
    if (!read.row)
      options.rest.emplace_back(argv[i]);
    else if (!read.error.empty())
      fault(read.error);
    else
      Take(options, read);
  }
  // Has to precede the checks below: --sim= alone becomes "sim" here and passes them, while a
  // still empty backend would be faulted.
  if (options.backend.empty()) options.backend = options.simDir ? "sim" : DefaultChoice(RowOf(Option::Backend), build);
  if (options.backend != "sim" && options.simDir)
    fault("--sim= is for the simulated bench, not --backend=" + options.backend);
  // A page of 0 counts as not given, so it raises no fault with another backend.
  if (options.backend != "i2c" && options.i2cPage != 0) fault("--i2c-page= is for --backend=i2c");
  if (options.backend != "i2c" && options.i2cBus) fault("--i2c-bus= is for --backend=i2c");
  if (options.board && !options.i2cBus) fault("--board= is for the adapter --i2c-bus= names");
  return options;
}

std::string WindowUsage(const std::string& appName, const BuildFeatures& build) {
  std::string usage = "usage: " + appName;
  for (const std::string& form : UsageForms(kWindow, OptionGroup::Program, build)) usage += " [" + form + "]";
  // The seven spaces set the second form under the name that follows "usage: ".
  return usage + " [IMAGE.bin]\n       " + appName + " --batch OPERATION [SETTING...]   (" + appName +
         " --batch --help tells more)\n";
}

std::string WindowHelp(const std::string& appName, const BuildFeatures& build) {
  return WindowUsage(appName, build) +
         "The window: saves, programs, erases and verifies the EEPROMs of the boards.\n"
         "An IMAGE.bin programs the first board without user action and closes the window.\n" +
         OptionHelpLines(kWindow, {OptionGroup::Program, OptionGroup::Answer}, build, 21);
}
