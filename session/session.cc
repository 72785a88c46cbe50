#include "session/session.h"

#include "app/vormix.h"
#include "scan/picture_report.h"

namespace vormix {
namespace {

// The action's words, after the reader's options.
void AddActionWords(const SessionRequest& request,
                    std::vector<std::string>* words) {
  // Record n is the one after the first n - 1; a number past what -s
  // takes is left to the command line to refuse.
  const std::string skip = std::to_string(request.record - 1);
  switch (request.action) {
    case SessionAction::kSummary:
      words->insert(words->end(), {"-a", "scan", "--json"});
      return;
    case SessionAction::kListing:
      words->insert(words->end(), {"-a", "pflist", "-v", "--json"});
      break;
    case SessionAction::kFileBytes:
      words->insert(words->end(),
                    {"-a", "pfcat", "--json", "-m", ExactMask(request.name)});
      break;
    case SessionAction::kRestoreAll:
      words->insert(words->end(), {"-a", "pfload", "--json"});
      break;
    case SessionAction::kDumpRaw:
      words->insert(words->end(), {"-a", "dumpraw", "-s", skip, "-n", "1"});
      return;
    case SessionAction::kDumpAsciiFancy:
      words->insert(words->end(), {"-a", "dumpaf", "-s", skip, "-n", "1"});
      return;
  }
  const bool masked = request.action != SessionAction::kFileBytes;
  if (masked && !request.name.empty()) {
    words->insert(words->end(), {"-m", request.name});
  }
  if (!request.charset.empty()) {
    words->insert(words->end(), {"-t", request.charset});
  }
}

// Runs the command line's words as vormix runs them, with what face asks
// beyond them (RunVormix).
int RunWords(const std::vector<std::string>& words, Output& out, Output& errors,
             const FaceChoices& face) {
  std::vector<const char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return RunVormix(static_cast<int>(words.size()), argv.data(), out, errors,
                   face);
}

}  // namespace

std::string ExactMask(const std::string& name) {
  std::string mask;
  for (const char c : name) {
    if (c == '*' || c == '?' || c == '\\') mask += '\\';
    mask += c;
  }
  return mask;
}

std::vector<std::string> SessionCommand(const SessionImage& image,
                                        const SessionRequest& request) {
  std::vector<std::string> words = {"vormix", "-f", image.format};
  if (image.padded) words.emplace_back("-p");
  if (image.recover) words.emplace_back("-r");
  if (image.seven_track) words.emplace_back("-7");
  AddActionWords(request, &words);
  words.push_back(image.path);
  return words;
}

int RunSession(const SessionImage& image, const SessionRequest& request,
               Output& out, Output& errors) {
  FaceChoices face;
  if (request.action == SessionAction::kFileBytes) {
    face.entry_record = request.record;
  }
  return RunWords(SessionCommand(image, request), out, errors, face);
}

int RunSummaryAndPicture(const SessionImage& image, Output& out,
                         Output& picture, Output& errors) {
  SessionRequest summary;
  summary.action = SessionAction::kSummary;
  PictureReport rows(picture);
  FaceChoices face;
  face.picture = &rows;
  return RunWords(SessionCommand(image, summary), out, errors, face);
}

}  // namespace vormix
