#pragma once

// The texts of one installation: the insurer's lines printed on page one, the branding captions
// and the addresses the link captions open. An installer edits this file before building.

#include <string_view>

namespace installation {

inline constexpr std::u16string_view InsurerNameLine = u"\"Намуна Суғурта\" акциядорлик жамияти";
inline constexpr std::u16string_view InsurerAddressLine =
    u"100000, Тошкент ш., Намуна кўчаси, 1-уй, тел.: +998 00 000-00-00";

inline constexpr std::u16string_view DeveloperCaption = u"Дастур: Намуна жамоаси";
inline constexpr std::u16string_view TelephoneCaption = u"Тел.: +998 00 000-00-00";
inline constexpr std::u16string_view EmailCaption = u"E-mail: info@example.com";
inline constexpr std::u16string_view WebSiteCaption = u"www.example.com";
inline constexpr std::u16string_view ChannelCaption = u"Канал: example.net/channel";
inline constexpr std::u16string_view BotCaption = u"Бот: example.net/bot";
inline constexpr std::u16string_view DialogueBotCaption = u"Мулоқот боти: example.net/chat";

inline constexpr std::u16string_view DeveloperAddress = u"https://example.org/";
inline constexpr std::u16string_view WebSiteAddress = u"https://www.example.com/";
inline constexpr std::u16string_view ChannelAddress = u"https://example.net/channel";
inline constexpr std::u16string_view BotAddress = u"https://example.net/bot";
inline constexpr std::u16string_view DialogueBotAddress = u"https://example.net/chat";

} // namespace installation
