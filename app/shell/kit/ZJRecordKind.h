#pragma once

// The kinds of the member's records that screens load and change. Each is
// kept fresh across every screen that shows or changes it: a change of a
// kind, from any screen, is weighed against every screen's load of that
// kind (ZJRecordFreshness, ZJLoadFreshness).
enum class ZJRecordKind
{
    // The cart's lines: the cart tab loads and changes them (marks,
    // quantities, deleting, checkout), the goods page and the search
    // results add to them, an order made of them takes them away.
    CartLines,
    // The delivery addresses: the address list loads them and makes one the
    // default or deletes one, the address editor adds and changes them, the
    // fill-order form shows one.
    Addresses,
    // The followed goods: the goods page (its follow mark) and the followed
    // goods list load them, the goods page follows and unfollows.
    Follows,
    // The member's account (avatar, nickname, sex, birth date): the account
    // manager loads it and saves each field; the mine tab's summary shows
    // the nickname and the avatar.
    Account,
    // The member's orders: the order list and the order detail load them
    // and act on an order (cancel, confirm receipt, delete), the evaluation
    // and the fill-order form change them; the mine tab's summary counts
    // them by state.
    Orders,
    // The member's sales earnings and points, which the shop changes
    // together: the points exchange moves earnings into points and the cash
    // application takes earnings away; an order paid partly with points
    // spends them and a scanned points code credits them. The sales home,
    // the two exchange forms and the earnings history load the earnings; my
    // assets and the points page load the points.
    EarningsAndPoints,
    // The member's application to join the promotion scheme: the
    // application screen loads its state and uploads the ID photo that
    // makes one, from any of its showings.
    SalesApplication,
};
