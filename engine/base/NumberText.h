// NumberText: the strict reading of numbers that people type and our own tools write
// (script lines, recordings, command-line flags). The whole text must be a plain decimal
// number: no blanks around it, no hex, no "inf" or "nan", and it must lie in the range the
// caller names, so a typo is refused with a clear line instead of meaning something else.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class NumberStatus { Ok, NotANumber, OutOfRange };

// [-]digits, from min to max.
NumberStatus parseDecimalInteger(std::string_view text, long long min, long long max, long long& out);

// [+-]digits[.digits][(e|E)[+-]digits] (or .digits), with |value| <= maxMagnitude. A value
// too small for the type reads as the nearest one it holds (a denormal, or 0): it is still
// the number that was written. The float version rounds the text once, straight to float,
// so a float written with nine significant digits reads back as the very same float.
NumberStatus parseDecimalReal(std::string_view text, double maxMagnitude, double& out);
NumberStatus parseDecimalFloat(std::string_view text, float maxMagnitude, float& out);

// An excerpt of outside text fit for an error line: every control character written as an
// escape, and at most `limit` characters of that (an ellipsis marks a cut).
std::string excerptForMessage(std::string_view text, size_t limit = 40);
// The excerpt in single quotes ('12abc').
std::string quotedExcerpt(std::string_view text, size_t limit = 40);

// A message made fit for one line: newlines, carriage returns and other control characters
// (in a file name, say) are written as \n, \r and \xNN, so one error stays one line.
std::string oneLine(std::string_view text);

}  // namespace engine
