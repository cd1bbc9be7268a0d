/*
 * Turns JSON text into a Node tree in two passes. Parse first applies the size limit and scans for
 * unclosed quotes and surplus closing brackets, which throw, then hands the text to a single-use
 * recursive descent parser. The parser's methods advance one shared cursor, pos_; a syntax fault
 * makes them return false, and that travels up unchanged until Parse answers with the whole text
 * as a string node. Containers being built share two scratch stacks, so a container that succeeds
 * must leave them as long as it found them before its parent goes on.
 */
#include "platform/json/Reader.h"

#include <iterator>
#include <string>
#include <vector>

namespace platform::json {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The two failures of the game's contract, found in one pass before the tree is built.
void CheckQuotesAndBrackets(std::string_view text) {
    // Brackets still open at the end are no error here: {"a":1 leaves depth at 1, passes, and
    // becomes a string node later because the parser fails. Kinds are not matched either, so [}
    // passes too.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                // Tested before the decrement because depth is unsigned and would wrap from 0 to
                // its largest value.
                if (depth == 0) throw ParseError(std::string(kClosingBracketsMessage));
                --depth;
                break;
            default:
                break;
        }
    }
    if (inString) throw ParseError(std::string(kQuotesMessage));
}

// Writes one code point as one to four UTF-8 bytes: the lead byte carries the length and the top
// bits, each later byte six more bits. U+20AC, for instance, takes the three-byte branch and gives
// E2 82 AC. The caller has already replaced surrogates, which UTF-8 cannot hold.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Strict recursive descent. A syntax fault returns false (the caller then falls back to a string
// node); only the limits throw.
class Parser {
public:
    Parser(std::string_view text, const ReadLimits& limits) : text_(text), limits_(limits) {}

    // Succeeds only if one value and its surrounding blanks use up the text. The final test is
    // what refuses leftovers such as the 1 in 01, since NumberValue stops after the leading zero
    // without complaint.
    bool Document(Node& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return pos_ == text_.size();
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_]))
            ++pos_;
    }

    bool Consume(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Counts a value before it is read, containers included: [1,2] uses three of maxValues.
    void CountValue() {
        if (++values_ > limits_.maxValues) {
            throw ParseError("JSON Parse: More than " + std::to_string(limits_.maxValues) +
                             " values");
        }
    }

    // depth is the number of containers already open, so the outermost enters with 0 and, with
    // maxDepth 512, the 513th nested one throws. Running before the recursive call, it keeps the
    // call stack bounded.
    void Enter(std::size_t depth) {
        if (depth >= limits_.maxDepth) {
            throw ParseError("JSON Parse: Nested deeper than " + std::to_string(limits_.maxDepth) +
                             " levels");
        }
    }

    // Chooses the reader by the first character and expects the caller to have skipped blanks. out
    // may be set even when the result is false, so callers use it only on true.
    bool Value(Node& out, std::size_t depth) {
        if (pos_ >= text_.size()) return false;
        CountValue();
        switch (text_[pos_]) {
            case '{':
                Enter(depth);
                return ObjectValue(out, depth + 1);
            case '[':
                Enter(depth);
                return ArrayValue(out, depth + 1);
            case '"': {
                std::string s;
                if (!StringValue(s)) return false;
                out = Node(std::move(s));
                return true;
            }
            case 't':
                out = Node(true);
                return Consume("true");
            case 'f':
                out = Node(false);
                return Consume("false");
            case 'n':
                out = Node();
                return Consume("null");
            default:
                return NumberValue(out);
        }
    }

    // Members and items are gathered on one scratch stack each and moved into a vector of the
    // exact size when their container closes, instead of growing every container on its own.
    bool ObjectValue(Node& out, std::size_t depth) {
        ++pos_;  // '{'
        // An index rather than an iterator, because nested containers may reallocate the stack. In
        // {"a":1,"b":{"c":2}} the inner object has mark 2, takes c alone and leaves a and b for
        // the outer one.
        const std::size_t mark = memberStack_.size();
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            out = Node(Object{});
            return true;
        }
        while (true) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return false;
            Member& member = memberStack_.emplace_back();
            if (!StringValue(member.name)) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return false;
            ++pos_;
            SkipSpace();
            // A nested container grows the stack (moving `member`) and shrinks it back to this
            // member before it returns, so the value goes into back() afterwards.
            Node value;
            if (!Value(value, depth)) return false;
            memberStack_.back().value = std::move(value);
            SkipSpace();
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] != '}') return false;
            ++pos_;
            out = Node(Take(memberStack_, mark));
            return true;
        }
    }

    bool ArrayValue(Node& out, std::size_t depth) {
        ++pos_;  // '['
        const std::size_t mark = itemStack_.size();
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            out = Node(Array{});
            return true;
        }
        while (true) {
            SkipSpace();
            Node item;
            if (!Value(item, depth)) return false;
            itemStack_.push_back(std::move(item));
            SkipSpace();
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (text_[pos_] != ']') return false;
            ++pos_;
            out = Node(Take(itemStack_, mark));
            return true;
        }
    }

    // Moves everything from mark upward into a new vector and cuts the stack back to mark. The
    // iterators have random access, so the size is known and allocated once; the stack keeps its
    // capacity for the next container.
    template <typename T>
    static std::vector<T> Take(std::vector<T>& stack, std::size_t mark) {
        std::vector<T> taken(
            std::make_move_iterator(stack.begin() + static_cast<std::ptrdiff_t>(mark)),
            std::make_move_iterator(stack.end()));
        stack.resize(mark);
        return taken;
    }

    // Reads exactly four hex digits, either case, most significant first: 00e9 gives 0xE9. A bad
    // digit leaves pos_ after it, so a caller that wants to go on must restore the position
    // itself.
    bool Hex4(std::uint32_t& code) {
        if (text_.size() - pos_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    bool StringValue(std::string& out) {
        ++pos_;  // opening quote
        // Start of the characters not yet copied. Runs are appended in one piece at an escape or
        // the closing quote: ab\ncd is added as ab, a line feed, then cd.
        std::size_t plain = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                out.append(text_.substr(plain, pos_ - plain));
                ++pos_;
                return true;
            }
            if (c != '\\') {
                ++pos_;
                continue;
            }
            out.append(text_.substr(plain, pos_ - plain));
            if (++pos_ >= text_.size()) return false;
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                        const std::size_t back = pos_;
                        pos_ += 2;
                        std::uint32_t low = 0;
                        if (Hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 +
                            // 0x200 = 0x1F600.
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            pos_ = back;  // read the next escape on its own
                        }
                    }
                    // A joined pair is at least 0x10000 and passes untouched; only a half left on
                    // its own is replaced.
                    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
            plain = pos_;
        }
        return false;
    }

    // Checks the JSON number grammar without converting: 1., .5, +1 and 1e are refused, while
    // -0.50e+3 is kept exactly as written. FromNumberText relies on this check.
    bool NumberValue(Node& out) {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (pos_ >= text_.size()) return false;
        if (text_[pos_] == '0') {
            ++pos_;
        } else if (IsDigit(text_[pos_])) {
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
        } else {
            return false;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return false;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return false;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
        }
        out = Node::FromNumberText(std::string(text_.substr(start, pos_ - start)));
        return true;
    }

    std::string_view text_;
    const ReadLimits& limits_;
    std::size_t pos_ = 0;
    std::size_t values_ = 0;
    std::vector<Member> memberStack_;
    std::vector<Node> itemStack_;
};

}  // namespace

std::optional<Node> Parse(std::string_view text, const ReadLimits& limits) {
    if (text.size() > limits.maxBytes) {
        throw ParseError("JSON Parse: Text longer than " + std::to_string(limits.maxBytes) +
                         " bytes");
    }
    // Must come before the parser, which would answer these two faults with a plain false and so
    // turn them into a string node.
    CheckQuotesAndBrackets(text);

    // body loses the byte-order mark, while text stays whole for the string node at the end.
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    std::size_t first = 0;
    while (first < body.size() && IsSpace(body[first]))
        ++first;
    if (first == body.size()) return std::nullopt;

    Node root;
    if (Parser(body, limits).Document(root)) return root;
    return Node(std::string(text));
}

}  // namespace platform::json
