/*
 * Ranks candidate names by their edit distance to a given name and phrases a list of names as a
 * question. nearestNames compares lower-case copies but returns the candidates as they are spelt;
 * didYouMean joins names in the order it gets them.
 */
#include "NearestNames.h"

#include <algorithm>
#include <vector>

namespace nearestnames
{
namespace
{
// Decoded into a vector so that editDistance can index characters directly.
std::vector<juce::juce_wchar> charactersOf (const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back (p.getAndAdvance());
    return characters;
}

// Optimal string alignment distance: edits of one character, and swaps of two neighbours.
int editDistance (const juce::String& a, const juce::String& b)
{
    const auto s = charactersOf (a), t = charactersOf (b);
    const size_t n = s.size(), m = t.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row and
    // column 0 are set first, as the recurrence reads them.
    std::vector<std::vector<int>> d (n + 1, std::vector<int> (m + 1));
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = (int) i;
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = (int) j;
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
        {
            const int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            d[i][j] = std::min ({ d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost });
            // Two swapped neighbours cost one edit: "ab" to "ba" is 1 here, not 2.
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                d[i][j] = std::min (d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

juce::String quoted (const juce::String& name)
{
    return "`" + name + "`";
}
} // namespace

juce::StringArray nearestNames (const juce::String& name, const juce::StringArray& candidates, int most)
{
    const auto lower = name.toLowerCase();
    std::vector<std::pair<int, juce::String>> near;
    for (const auto& candidate : candidates)
    {
        const int distance = editDistance (lower, candidate.toLowerCase());
        // With a longer name of 6 letters 2 edits still pass (2 * 3 <= 6); with 5 letters only 1
        // does.
        if (distance * 3 <= std::max (name.length(), candidate.length()))
            near.emplace_back (distance, candidate);
    }
    std::stable_sort (near.begin(), near.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::StringArray found;
    for (const auto& entry : near)
        if (found.size() < most)
            found.add (entry.second);
    return found;
}

juce::String didYouMean (const juce::StringArray& names)
{
    if (names.isEmpty())
        return {};
    juce::String text = quoted (names[0]);
    for (int i = 1; i < names.size(); ++i)
        text << (i == names.size() - 1 ? " or " : ", ") << quoted (names[i]);
    return "did you mean " + text + "?";
}
} // namespace nearestnames
