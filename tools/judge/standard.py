"""Positions of the game's decision lines as boards of the standard rules, and the standard rules'
own move generator, so that the judge can tell the decisions where both rule sets allow the same
plays. Plain Python: the judge runs it inside gnubg, the tests of the judge without it."""

POINTS = 24


def mileage(game_type, color, position):
    """The game's mileage (0...23) of a point for a colour's checker; -1 on its bar."""
    if position in (25, 26):
        return -1
    if color == 1:
        return (position - 13 + POINTS) % POINTS
    if game_type == 2:
        return position - 1
    return (12 - position + POINTS) % POINTS


def side(game_type, counts, color):
    """One colour's checkers as the standard rules count them: index 0 its 1-point ... 23 its
    24-point, 24 its bar."""
    out = [0] * 25
    for position in range(1, 27):
        n = counts[position]
        if (n > 0 and color == 1) or (n < 0 and color == 2):
            m = mileage(game_type, color, position)
            out[24 if m < 0 else 23 - m] += abs(n)
    return tuple(out)


def board(game_type, counts, mover):
    """(other side, side to move): the order gnubg's boards have."""
    return (side(game_type, counts, 3 - mover), side(game_type, counts, mover))


def _moves_one(me, opp, die):
    """Every position after one checker of `me` moves `die` pips."""
    out = []
    if me[24] > 0:
        starts = [24]
    else:
        starts = [i for i in range(24) if me[i] > 0]
    home = me[24] == 0 and all(me[i] == 0 for i in range(6, 24))
    highest = max((i for i in range(25) if me[i] > 0), default=-1)
    for i in starts:
        target = i - die
        if target < 0:
            if not home:
                continue
            # Exactly, or with a larger die from the highest point.
            if target != -1 and i != highest:
                continue
            m = list(me)
            m[i] -= 1
            out.append((tuple(m), opp))
            continue
        if opp[23 - target] >= 2:
            continue
        m = list(me)
        o = list(opp)
        m[i] -= 1
        m[target] += 1
        if o[23 - target] == 1:
            o[23 - target] = 0
            o[24] += 1
        out.append((tuple(m), tuple(o)))
    return out


def plays(me, opp, d1, d2):
    """Every end position (me, opp) of the standard rules for the throw: as many dice as can be
    played, and the larger one when only one of two can."""
    orders = [[d1] * 4] if d1 == d2 else [[d1, d2], [d2, d1]]
    found = {}

    def walk(m, o, dice, used):
        moved = _moves_one(m, o, dice[0]) if dice else []
        if not moved:
            key = (m, o)
            found.setdefault(key, set()).add(tuple(used))
            return
        for pm, po in moved:
            walk(pm, po, dice[1:], used + [dice[0]])

    for dice in orders:
        walk(me, opp, dice, [])
    most = max(len(u) for uses in found.values() for u in uses)
    ends = {p for p, uses in found.items() if any(len(u) == most for u in uses)}
    if most == 1 and d1 != d2:
        larger = {p for p, uses in found.items() if (max(d1, d2),) in uses}
        if larger:
            ends = larger
    return ends


def phase(me, opp):
    """contact, race or bear-off: bear-off once both sides are home and cannot meet."""
    if me[24] or opp[24]:
        return "contact"
    my_rear = max((i for i in range(24) if me[i]), default=-1)
    their_rear = max((i for i in range(24) if opp[i]), default=-1)
    # My point i is the other side's point 23 - i.
    if my_rear + their_rear >= 23:
        return "contact"
    if my_rear < 6 and their_rear < 6:
        return "bear-off"
    return "race"
