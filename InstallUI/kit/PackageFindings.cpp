/*
 * Collects findings in the order they are raised, each marked as an error, a note, or (neither) a
 * warning, and turns them into counts, an exit code and one line of text each. NearestName
 * suggests the name most likely meant for a misspelt key. It uses an edit distance that ignores
 * ASCII case and drops anything changed in more than a third of the longer length.
 */
#include "kit/PackageFindings.h"

#include <algorithm>

void CFindings::Error(std::wstring file, int line, std::wstring what, std::wstring instead) {
  m_findings.push_back(CFinding{std::move(file), line, true, false, std::move(what), std::move(instead)});
}

void CFindings::Warning(std::wstring file, int line, std::wstring what, std::wstring instead) {
  m_findings.push_back(CFinding{std::move(file), line, false, false, std::move(what), std::move(instead)});
}

void CFindings::Note(std::wstring file, int line, std::wstring what, std::wstring instead) {
  m_findings.push_back(CFinding{std::move(file), line, false, true, std::move(what), std::move(instead)});
}

int CFindings::Errors() const {
  return static_cast<int>(std::count_if(m_findings.begin(), m_findings.end(), [](const CFinding& f) { return f.error; }));
}

int CFindings::Warnings() const {
  return static_cast<int>(
      std::count_if(m_findings.begin(), m_findings.end(), [](const CFinding& f) { return !f.error && !f.note; }));
}

// Errors outrank warnings, and notes count for nothing: one error and five warnings give 2.
int CFindings::ExitCode() const { return Errors() ? 2 : Warnings() ? 1 : 0; }

std::wstring CFindings::Summary() const {
  return std::to_wstring(Errors()) + L" error(s), " + std::to_wstring(Warnings()) + L" warning(s)";
}

std::wstring FormatFinding(const CFinding& finding) {
  std::wstring text = finding.file;
  if (finding.line > 0) text += L":" + std::to_wstring(finding.line);
  text += finding.error ? L": error: " : finding.note ? L": note: " : L": warning: ";
  text += finding.what;
  if (!finding.instead.empty()) text += L"; " + finding.instead;
  return text;
}

namespace {

// Folds ASCII letters only; all other characters compare as they are.
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Computes the Levenshtein distance with a single row. row[j] holds the distance between the first
// i letters of a and the first j letters of b, and diagonal keeps the previous row's value at j-1.
// For example, "Cancle" and "cancel" come out 2 apart.
size_t EditDistance(const std::wstring& a, const std::wstring& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// With name "Cancle" and candidate "Cancel", the distance is 2, and 2 times 3 is 6, within the
// length of 6, so "Cancel" is returned. A distance of 3 would give nothing.
std::wstring NearestName(const std::wstring& name, const std::vector<std::wstring>& candidates) {
  std::wstring best;
  size_t bestDistance = 0;
  for (const std::wstring& candidate : candidates) {
    // The distance is at least the difference in length: a candidate that far off can never be
    // meant, and its distance (quadratic in the lengths) is not worth working out.
    const size_t difference = name.size() > candidate.size() ? name.size() - candidate.size() : candidate.size() - name.size();
    if (difference * 3 > std::max(name.size(), candidate.size())) continue;
    const size_t distance = EditDistance(name, candidate);
    // The strict comparison keeps the first candidate among those at equal distance.
    if (best.empty() || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  // A third of the letters changed is still a misspelling; more is another word.
  return !best.empty() && bestDistance * 3 <= std::max(name.size(), best.size()) ? best : std::wstring();
}
