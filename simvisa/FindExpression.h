// A VISA find expression, compiled into a small automaton and matched
// against whole resource names without regard to case:
//   ?        any one character
//   *  +     zero or more / one or more of the preceding item
//   [list]   one character in the list (ranges a-z), [^list] one not in it
//   \c       the character c itself
//   (exp)    a group;  exp|exp  either expression
// Matching runs the automaton over the name once (no backtracking), so its
// cost grows only with the lengths of the name and the expression.
#ifndef SFP_SIMVISA_FINDEXPRESSION_H
#define SFP_SIMVISA_FINDEXPRESSION_H

#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

namespace simvisa {

class CFindExpression {
public:
    // Longer expressions are refused, so that matching one against every
    // resource of a large bench stays quick.
    static constexpr std::size_t kMaxLength = 1024;

    // Null for an expression that breaks the syntax or is too long (VI_ERROR_INV_EXPR).
    static std::optional<CFindExpression> Compile(std::string_view expression);

    bool Matches(std::string_view name) const;

private:
    static constexpr int kNoState = -1;
    static constexpr std::size_t kCharCount = 256;
    using CharSet = std::bitset<kCharCount>;

    // A state either takes one character of its set and goes to `next`, or
    // (a split) goes on to `next` and `alt` without taking any.
    struct SState {
        CharSet accepts;
        bool split = false;
        int next = kNoState;
        int alt = kNoState;
    };

    class CCompiler;

    void AddState(std::vector<int> &list, std::vector<unsigned> &mark, unsigned generation,
                  int state) const;

    std::vector<SState> m_states;
    int m_start = kNoState;
    int m_match = kNoState;
};

} // namespace simvisa

#endif
