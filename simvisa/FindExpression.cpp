/*
 * Turns an expression into a graph of states and walks a name through it with a set of live
 * states. In CCompiler, Alternation calls Sequence, which calls Item, which calls Atom, which
 * returns to Alternation for a group; each hands back a fragment whose loose exits are connected
 * later. Compile joins the last exits to a match state, and Matches moves the live set one
 * character at a time while AddState follows the splits. States refer to each other by index, so
 * the links stay valid when the vector grows or the object is moved.
 */
#include "simvisa/FindExpression.h"

#include "simvisa/TextUtil.h"

#include <utility>

namespace simvisa {

namespace {

// Groups nest at most this deep; deeper is refused rather than risking the stack.
constexpr int kMaxNesting = 64;

} // namespace

// Recursive descent over the expression, building the automaton piece by piece.
class CFindExpression::CCompiler {
public:
    CCompiler(std::string_view text, std::vector<SState> &states)
        : m_text(text), m_states(states) {}

    // A piece of automaton: its entry state and the exits still to connect.
    struct SFragment {
        int start = kNoState;
        std::vector<std::pair<int, bool>> exits; // state, true = its `alt`
    };

    std::optional<SFragment> Whole() {
        auto fragment = Alternation(0);
        // Sequence stops at a ')' it did not open, so "a)" ends with m_pos at 1 of 2 and is
        // refused here.
        if (!fragment || m_pos != m_text.size())
            return std::nullopt;
        return fragment;
    }

    void Connect(const SFragment &fragment, int target) {
        for (const auto &[state, alt] : fragment.exits)
            (alt ? m_states[state].alt : m_states[state].next) = target;
    }

    // Adding a state can move the whole vector, so callers keep the returned index and never a
    // reference to a state.
    int NewState(SState state) {
        m_states.push_back(state);
        return static_cast<int>(m_states.size()) - 1;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return m_text[m_pos]; }

    std::optional<SFragment> Alternation(int depth) {
        auto left = Sequence(depth);
        if (!left)
            return std::nullopt;
        while (!AtEnd() && Peek() == '|') {
            ++m_pos;
            auto right = Sequence(depth);
            if (!right)
                return std::nullopt;
            SState split;
            split.split = true;
            split.next = left->start;
            // A third alternative wraps the first two: a|b|c becomes a split between the split of
            // a and b, and c.
            split.alt = right->start;
            SFragment joined;
            joined.start = NewState(split);
            joined.exits = std::move(left->exits);
            joined.exits.insert(joined.exits.end(), right->exits.begin(), right->exits.end());
            left = std::move(joined);
        }
        return left;
    }

    std::optional<SFragment> Sequence(int depth) {
        // Stays null when no item is read, which makes "", "a|" and "()" invalid.
        std::optional<SFragment> whole;
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            auto item = Item(depth);
            if (!item)
                return std::nullopt;
            if (!whole) {
                whole = std::move(item);
            } else {
                // The end of what was read so far leads into the new item; only the new item's
                // exits then remain open.
                Connect(*whole, item->start);
                whole->exits = std::move(item->exits);
            }
        }
        return whole; // an empty sequence is no expression
    }

    std::optional<SFragment> Item(int depth) {
        auto atom = Atom(depth);
        if (!atom || AtEnd() || (Peek() != '*' && Peek() != '+'))
            return atom;
        const bool oneOrMore = Peek() == '+';
        ++m_pos;
        // A second repeat sign is refused, so "a**" is invalid while "(a*)*" is accepted.
        if (!AtEnd() && (Peek() == '*' || Peek() == '+'))
            return std::nullopt;
        SState split;
        split.split = true;
        split.next = atom->start;
        const int loop = NewState(split);
        Connect(*atom, loop);
        SFragment repeated;
        // For "a+" entry is at the atom, so one pass is forced; for "a*" entry is at the split,
        // which can leave through alt without taking a character.
        repeated.start = oneOrMore ? atom->start : loop;
        repeated.exits = {{loop, true}};
        return repeated;
    }

    std::optional<SFragment> Atom(int depth) {
        const char c = Peek();
        ++m_pos;
        CharSet set;
        switch (c) {
        case '*':
        case '+':
        case ')':
        case '{':
        case '}':
            return std::nullopt; // nothing to repeat, unbalanced, or attribute matching
        case '(': {
            // The outermost group is read at depth 0, so 64 nested groups pass and the 65th is
            // refused.
            if (depth >= kMaxNesting)
                return std::nullopt;
            auto inner = Alternation(depth + 1);
            if (!inner || AtEnd() || Peek() != ')')
                return std::nullopt;
            ++m_pos;
            return inner;
        }
        case '?':
            set.set();
            break;
        case '[':
            if (!List(set))
                return std::nullopt;
            break;
        case '\\':
            if (AtEnd())
                return std::nullopt;
            // The character after the backslash loses its special meaning, so \? accepts a
            // question mark only.
            AddChar(set, Peek());
            ++m_pos;
            break;
        default:
            AddChar(set, c);
            break;
        }
        SState state;
        state.accepts = set;
        SFragment fragment;
        fragment.start = NewState(state);
        fragment.exits = {{fragment.start, false}};
        return fragment;
    }

    // After '[': the characters up to ']', ranges, a leading '^' negates.
    bool List(CharSet &set) {
        const bool negate = !AtEnd() && Peek() == '^';
        if (negate)
            ++m_pos;
        bool any = false;
        while (!AtEnd() && Peek() != ']') {
            char low = Peek();
            ++m_pos;
            if (low == '\\') {
                if (AtEnd())
                    return false;
                low = Peek();
                ++m_pos;
            }
            char high = low;
            // A '-' right before ']' is an ordinary character: [a-] accepts 'a' and '-'.
            if (m_pos + 1 < m_text.size() && Peek() == '-' && m_text[m_pos + 1] != ']') {
                high = m_text[m_pos + 1];
                m_pos += 2;
                if (static_cast<unsigned char>(high) < static_cast<unsigned char>(low))
                    return false;
            }
            // The counter is wider than a character, so a range that ends at 255 still ends the
            // loop.
            for (unsigned v = static_cast<unsigned char>(low);
                 v <= static_cast<unsigned char>(high); ++v)
                AddChar(set, static_cast<char>(v));
            any = true;
        }
        if (AtEnd() || !any)
            return false;
        ++m_pos; // ']'
        // Flipping comes after both cases of each character were added, so [^a] refuses 'A' as
        // well.
        if (negate)
            set.flip();
        return true;
    }

    // Matching without regard to case rests on this: both forms go into the set, and the name
    // itself is tested unchanged.
    static void AddChar(CharSet &set, char c) {
        set.set(static_cast<unsigned char>(simvisa::ToLower(c)));
        set.set(static_cast<unsigned char>(simvisa::ToUpper(c)));
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<SState> &m_states;
};

std::optional<CFindExpression> CFindExpression::Compile(std::string_view expression) {
    if (expression.size() > kMaxLength)
        return std::nullopt;
    CFindExpression compiled;
    CCompiler compiler(expression, compiled.m_states);
    auto fragment = compiler.Whole();
    if (!fragment)
        return std::nullopt;
    // The match state is not a split and its set is empty, so it takes no character; reaching it
    // only means the expression is complete.
    compiled.m_match = compiler.NewState(SState{});
    compiler.Connect(*fragment, compiled.m_match);
    compiled.m_start = fragment->start;
    return compiled;
}

void CFindExpression::AddState(std::vector<int> &list, std::vector<unsigned> &mark,
                               unsigned generation, int state) const {
    std::vector<int> pending{state};
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        // The mark keeps each state in the list at most once and also ends cycles of splits, which
        // "(a*)*" produces; without it this loop would not finish.
        if (index == kNoState || mark[static_cast<std::size_t>(index)] == generation)
            continue;
        mark[static_cast<std::size_t>(index)] = generation;
        const SState &reached = m_states[static_cast<std::size_t>(index)];
        if (reached.split) {
            pending.push_back(reached.alt);
            pending.push_back(reached.next);
        } else {
            list.push_back(index);
        }
    }
}

bool CFindExpression::Matches(std::string_view name) const {
    std::vector<unsigned> mark(m_states.size(), 0);
    // Starts at 1 because the marks start at 0. Raising it for each character makes the old marks
    // stale without clearing the vector.
    unsigned generation = 1;
    std::vector<int> current;
    std::vector<int> next;
    AddState(current, mark, generation, m_start);
    for (char character : name) {
        ++generation;
        next.clear();
        for (int index : current) {
            const SState &state = m_states[static_cast<std::size_t>(index)];
            if (index != m_match && state.accepts.test(static_cast<unsigned char>(character)))
                AddState(next, mark, generation, state.next);
        }
        current.swap(next);
        if (current.empty())
            return false;
    }
    // The match state counts only after the last character, so the whole name must fit: "GPIB"
    // does not match "GPIB0".
    for (int index : current)
        if (index == m_match)
            return true;
    return false;
}

} // namespace simvisa
