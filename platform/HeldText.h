#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Bytes with what holds them in memory, so that a text can be handed on, cut and at last kept
// by a list without a copy: a list file read whole becomes the list's own bytes.
struct HeldText {
    std::shared_ptr<const void> holder;
    std::string_view text; // within what `holder` holds

    HeldText() = default;
    HeldText(std::shared_ptr<const void> holder, std::string_view text)
        : holder(std::move(holder))
        , text(text) {}
    // A string's bytes, held by the string itself.
    HeldText(std::string text) {
        auto held = std::make_shared<const std::string>(std::move(text));
        this->text = *held;
        holder = std::move(held);
    }

    operator std::string_view() const { return text; }
};
