#pragma once
// Typed access to the decoded operands of one page command, by position in
// the command's operand list. The handlers and the command table are two
// lists: where they disagree (a handler asking for a kind or a position the
// table does not give), the file is refused with the reader's own error for
// a malformed file, never with an error from inside the standard library.
#include "reader/ReportOperands.h"

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

namespace rpt {

class TFilePrinter;

class TCommandOperands {
public:
    // Both must outlive this view; the reader raises the error (and aborts
    // its running job).
    TCommandOperands(const std::vector<TOperandValue>& values, TFilePrinter& reader)
        : values_(values), reader_(reader) {}

    template <class T> const T& Get(size_t i) const {
        if (i < values_.size())
            if (const T* value = std::get_if<T>(&values_[i]))
                return *value;
        Mismatch();
    }
    double Num(size_t i) const { return Get<double>(i); }
    int32_t Int(size_t i) const { return Get<int32_t>(i); }
    uint8_t Byte(size_t i) const { return static_cast<uint8_t>(Int(i)); }
    bool Flag(size_t i) const { return Int(i) != 0; }
    const std::string& Text(size_t i) const { return Get<std::string>(i); }
    const TInchRect& Rect(size_t i) const { return Get<TInchRect>(i); }
    const std::vector<TInchPoint>& Points(size_t i) const {
        return Get<std::vector<TInchPoint>>(i);
    }
    const TGraphicBlock& Graphic(size_t i) const { return Get<TGraphicBlock>(i); }
    // False for an operand that this format version does not carry.
    bool Present(size_t i) const {
        return i < values_.size() && !std::holds_alternative<TAbsent>(values_[i]);
    }

private:
    [[noreturn]] void Mismatch() const;

    const std::vector<TOperandValue>& values_;
    TFilePrinter& reader_;
};

} // namespace rpt
