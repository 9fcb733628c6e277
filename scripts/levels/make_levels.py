#!/usr/bin/env python3
"""Writes data/levels/levelNN.json from the town descriptions below.

Every town is a grid of streets (blocks of BLOCK metres). A level's drive is a chain of legs along
the streets ("N2" = two blocks north, +z); the bus keeps to the right-hand lane, corners are rounded,
and everything along the road is placed by (leg, metres from the leg's start). The script also
estimates how long a careful driver needs, so the route can be fitted to the level's fixed time.

    python3 scripts/levels/make_levels.py          # rewrite the ten files
    python3 scripts/levels/make_levels.py --check  # only print the time estimates
    python3 scripts/levels/make_levels.py --check --pace 0.5  # estimates for a slower driver

The shipped routes are short enough that the game's autopilot at --pace 0.5 completes levels 1 to 3
and at --pace 0.65 every level (tests/play/pace_test.cpp plays them).
"""
import json
import math
import os
import random
import sys

BLOCK = 80.0         # street spacing
ROAD_W = 12.0        # carriageway width; the pavement adds 2.5 m each side
LANE = 3.0           # lane centre, right of the road's centre line
KERB = ROAD_W / 2
R_RIGHT, R_LEFT = 16.0, 18.0  # corner radii of the route: a 12 m bus turns wide
BUS_HALF = 5.5       # bus centre to its front

DIRS = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}

# Fixed level times (seconds) and what the drive must leave over.
# What sets each level apart (the "rules" of its file, read by the game): its countdown, how it ends,
# who boards and alights, and its extras. "all" is the whole group of the level's passengers.
def rules(time, ending, closing=0, msg=0, door=None, hides=False, second=False, first=0, rest=False,
          alight="all", fuel=False, luggage=False, night=False, rain=False, intro=False):
    r = {"timeLimit": time, "ending": ending, "closingSeconds": closing, "messageAfter": msg}
    if door:
        r["doorButton"] = door
    r.update({"hidesClosingScene": hides, "endsAtSecondPick": second, "firstBoarding": first,
              "restBoardLater": rest, "alighting": alight, "fuelGauge": fuel, "luggageStop": luggage,
              "night": night, "rain": rain, "introCutScene": intro})
    return r


RULES = {
    1: rules(320, "atStop", second=True, first=2, rest=True, intro=True),
    2: rules(330, "fillingStation", closing=10, msg=5, night=True, rain=True),
    3: rules(420, "doorStop", door="OpenDoorButton", first="all"),
    4: rules(440, "depot", closing=18, first=2, rest=True, intro=True),
    5: rules(500, "doorStop", door="OpenDoorButton5", first="all", luggage=True),
    6: rules(450, "atStop", first="all", night=True),
    7: rules(420, "finishCamera", closing=6, first=2, rest=True, alight=2, fuel=True),
    8: rules(450, "doorStop", door="OpenDoorButton8", hides=True, first="all", rest=True, alight=2),
    9: rules(440, "finishCamera", closing=5, first=2, rest=True),
    10: rules(450, "atStop", first="all", alight=2),
}
LEVEL_TIME = {no: r["timeLimit"] for no, r in RULES.items()}


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def mul(a, k):
    return (a[0] * k, a[1] * k)


def right_of(d):
    return (d[1], -d[0])


def yaw(d):
    return round(math.degrees(math.atan2(d[0], d[1])), 3) % 360


def r2(p):
    return [round(p[0], 2), round(p[1], 2)]


class Town:
    def __init__(self, start, legs):
        # start: grid intersection (i, j); legs: ["N2", "E1", ...]
        self.nodes = [(start[0] * BLOCK, start[1] * BLOCK)]
        self.dirs = []
        for leg in legs:
            d = DIRS[leg[0]]
            n = float(leg[1:])
            self.dirs.append(d)
            self.nodes.append(add(self.nodes[-1], mul(d, n * BLOCK)))

    def at(self, leg, dist, lateral=0.0):
        """Point `dist` metres along leg `leg` (negative: from its end), `lateral` right of centre."""
        a, b = self.nodes[leg], self.nodes[leg + 1]
        d = self.dirs[leg]
        length = abs(b[0] - a[0]) + abs(b[1] - a[1])
        if dist < 0:
            dist += length
        p = add(a, mul(d, dist))
        return add(p, mul(right_of(d), lateral)), d

    def turn(self, k):
        """> 0 when leg k + 1 turns right from leg k."""
        d, nd = self.dirs[k], self.dirs[k + 1]
        return d[1] * nd[0] - d[0] * nd[1]

    def route(self, swerves):
        """Right-lane polyline with rounded corners; swerves: [(leg, from, to)] driven in the left lane."""
        pts = []
        for k, d in enumerate(self.dirs):
            a, b = self.nodes[k], self.nodes[k + 1]
            length = abs(b[0] - a[0]) + abs(b[1] - a[1])
            r = right_of(d)
            # Lane line of this leg, trimmed at both ends for the corner fillets. The lane lines of two
            # legs cross LANE before the junction's centre on a right turn and LANE past it on a left.
            t0, t1 = 0.0, length
            if k > 0:
                t0 = (LANE + R_RIGHT) if self.turn(k - 1) > 0 else (R_LEFT - LANE)
            if k + 1 < len(self.dirs):
                t1 = (length - LANE - R_RIGHT) if self.turn(k) > 0 else (length + LANE - R_LEFT)
            # Straight part, with lane changes around obstacles.
            marks = [t0, t1]
            for (leg, s0, s1) in swerves:
                if leg == k:
                    marks += [s0, s0 + 20, s1, s1 + 20]
            marks = sorted(m for m in marks if t0 <= m <= t1)
            for m in marks:
                lat = LANE
                for (leg, s0, s1) in swerves:
                    if leg == k:
                        if s0 + 20 <= m <= s1:
                            lat = -LANE
                pts.append(add(add(a, mul(d, m)), mul(r, lat)))
            # Corner fillet into the next leg.
            if k + 1 < len(self.dirs):
                turn = self.turn(k)
                rad = R_RIGHT if turn > 0 else R_LEFT
                start = pts[-1]
                centre = add(start, mul(r if turn > 0 else mul(r, -1), rad))
                a0 = math.atan2(start[1] - centre[1], start[0] - centre[0])
                sweep = (-1 if turn > 0 else 1) * math.pi / 2
                # atan2 works in the x/z plane: heading north and turning east (right) sweeps clockwise.
                for i in range(1, 6):
                    ang = a0 + sweep * i / 6
                    pts.append((centre[0] + rad * math.cos(ang), centre[1] + rad * math.sin(ang)))
        # Drop points closer than a metre to their predecessor.
        out = [pts[0]]
        for p in pts[1:]:
            if math.dist(p, out[-1]) > 1.0:
                out.append(p)
        return out

    def roads(self, extra_area):
        """Every street segment of the grid spanned by the route (plus `extra_area` blocks around)."""
        xs = [n[0] for n in self.nodes]
        zs = [n[1] for n in self.nodes]
        i0, i1 = int(min(xs) / BLOCK) - extra_area, int(max(xs) / BLOCK) + extra_area
        j0, j1 = int(min(zs) / BLOCK) - extra_area, int(max(zs) / BLOCK) + extra_area
        segs = []
        for i in range(i0, i1 + 1):
            segs.append(((i * BLOCK, j0 * BLOCK), (i * BLOCK, j1 * BLOCK)))
        for j in range(j0, j1 + 1):
            segs.append(((i0 * BLOCK, j * BLOCK), (i1 * BLOCK, j * BLOCK)))
        return segs, (i0, i1, j0, j1)


def drive_time(route, stops, pace=1.0):
    """Seconds a careful driver (cruise 13 m/s, 4.5 m/s round a right angle, both times `pace`;
    2.2 m/s^2 planning, 3 m/s^2 pulling away) needs along the route, standing still at every stop."""
    fine = [route[0]]
    for p in route[1:]:
        q = fine[-1]
        steps = max(1, int(math.dist(p, q) / 2))
        for i in range(1, steps + 1):
            fine.append((q[0] + (p[0] - q[0]) * i / steps, q[1] + (p[1] - q[1]) * i / steps))
    corners = set()
    for i in range(1, len(route) - 1):
        a = (route[i][0] - route[i - 1][0], route[i][1] - route[i - 1][1])
        b = (route[i + 1][0] - route[i][0], route[i + 1][1] - route[i][1])
        c = (a[0] * b[0] + a[1] * b[1]) / (math.hypot(*a) * math.hypot(*b))
        if c < 0.995:
            corners.add(route[i])
    n = len(fine)
    vmax = [13.0 * pace if p not in corners else 4.5 * pace for p in fine]
    route = fine
    vmax[0] = 0
    vmax[-1] = 0
    for s in stops:
        best = min(range(n), key=lambda i: math.dist(route[i], s))
        vmax[best] = 0
    seg = [math.dist(route[i], route[i + 1]) for i in range(n - 1)]
    v = vmax[:]
    for i in range(1, n):
        v[i] = min(v[i], math.sqrt(v[i - 1] ** 2 + 2 * 3.0 * seg[i - 1]))
    for i in range(n - 2, -1, -1):
        v[i] = min(v[i], math.sqrt(v[i + 1] ** 2 + 2 * 2.2 * seg[i]))
    t = 0.0
    for i in range(n - 1):
        t += seg[i] / max(0.5, (v[i] + v[i + 1]) / 2)
    return t


class Level:
    def __init__(self, no, town, mission):
        self.no = no
        self.town = town
        self.mission = mission
        self.doc = {"level": no}
        self.passengers = []
        self.stops = []
        self.messages = []
        self.signals = []
        self.pickups = []
        self.obstacles = []
        self.swerves = []
        self.lights = []
        self.peds = []
        self.chars = []
        self.shelters = []
        self.zoo = None
        self.luggage = None
        self.finish = None
        self.extra_wait = 0.0
        self.rng = random.Random(1000 + no)

    # --- content along the road ---------------------------------------------------------------
    def stop(self, tag, leg, dist, waiting=(), alighting=(), shelter=True):
        """A stop trigger in the right lane; the bus stands with its front just inside it.
        waiting: passenger indices that wait here; alighting: indices that get off here."""
        p, d = self.town.at(leg, dist, LANE)
        self.stops.append({"tag": tag, "pos": r2(p), "rot": yaw(d), "size": [5, 8]})
        # Where the front door will be once the bus stands (centre = front - 5.5, door 4.2 ahead).
        door_along = dist - 4 + 1 - BUS_HALF + 4.2
        if shelter:
            sp, _ = self.town.at(leg, door_along + 1, KERB + 1.6)
            self.shelters.append({"pos": r2(sp), "rot": yaw(right_of(d))})
        for k, idx in enumerate(waiting):
            self.passenger(idx).update(self._waiting(leg, door_along, k, d))
        for k, idx in enumerate(alighting):
            door, _ = self.town.at(leg, door_along, LANE + 1.7)
            kerb, _ = self.town.at(leg, door_along, KERB + 0.4)
            away, _ = self.town.at(leg, door_along + 3 + 1.5 * k, KERB + 2.2)
            self.passenger(idx)["alight"] = [r2(door), r2(kerb), r2(away)]
        return p, d

    def _waiting(self, leg, door_along, k, d):
        pos, _ = self.town.at(leg, door_along - 1.5 + 1.2 * k, KERB + 1.2)
        kerb, _ = self.town.at(leg, door_along, KERB + 0.3)
        door, _ = self.town.at(leg, door_along, LANE + 1.7)
        return {"pos": r2(pos), "rot": yaw(mul(right_of(d), -1)), "board": [r2(kerb), r2(door)]}

    def passenger(self, idx):
        while len(self.passengers) <= idx:
            self.passengers.append({"seat": len(self.passengers)})
        return self.passengers[idx]

    def message(self, tag, leg, dist):
        p, d = self.town.at(leg, dist, LANE)
        self.messages.append({"tag": tag, "pos": r2(p), "rot": yaw(d), "size": [6, 4]})

    def signal(self, leg, dist):
        # The stop line; the red-signal trigger lies 14 m before it.
        p, d = self.town.at(leg, dist, LANE)
        self.signals.append({"pos": r2(p), "rot": yaw(d), "size": [6, 2]})
        self.extra_wait += 7.5  # the light turns 7 s after the bus reaches it

    def pickup(self, tag, leg, dist, lateral=LANE):
        p, d = self.town.at(leg, dist, lateral)
        self.pickups.append({"tag": tag, "pos": r2(p), "rot": yaw(d)})

    def obstacle(self, leg, dist):
        # Roadworks in the right lane; the route passes in the left lane.
        p, d = self.town.at(leg, dist, LANE)
        self.obstacles.append({"pos": r2(p), "rot": yaw(d), "size": [3, 1.5]})
        self.swerves.append((leg, dist - 40, dist + 10))

    def road_lights(self, leg, dists, side=1):
        for s in dists:
            p, _ = self.town.at(leg, s, side * (KERB + 0.8))
            self.lights.append(r2(p))

    def pedestrian(self, leg, dist, length=16, side=1, speed=1.3, start=0):
        a, _ = self.town.at(leg, dist, side * (KERB + 1.9))
        b, _ = self.town.at(leg, dist + length, side * (KERB + 1.9))
        c, _ = self.town.at(leg, dist + length, side * (KERB + 1.2))
        e, _ = self.town.at(leg, dist, side * (KERB + 1.2))
        self.peds.append({"path": [r2(a), r2(b), r2(c), r2(e)], "speed": speed, "start": start})

    def character(self, leg, dist, side=1):
        p, d = self.town.at(leg, dist, side * (KERB + 1.5))
        self.chars.append({"pos": r2(p), "rot": yaw(mul(right_of(d), -side))})

    def zoo_door(self, leg, dist):
        p, d = self.town.at(leg, dist, 0)
        self.zoo = {"pos": r2(p), "rot": yaw(d), "size": [ROAD_W, 3]}

    def luggage_at(self, leg, dist):
        p, d = self.town.at(leg, dist, LANE)
        dummy, _ = self.town.at(leg, dist, KERB + 1.0)
        self.luggage = {"trigger": {"pos": r2(p), "rot": yaw(d), "size": [6, 4]}, "dummy": r2(dummy)}

    def finish_at(self, leg, dist):
        p, d = self.town.at(leg, dist, 0)
        self.finish = (p, d)

    # --- output -------------------------------------------------------------------------------
    def build(self):
        t = self.town
        first = t.dirs[0]
        start, _ = t.at(0, 12, LANE)
        spawn, _ = t.at(0, 2, LANE)
        route = t.route(self.swerves)
        # The drive starts at the start marker and ends past the last stop or the finish line.
        end_leg = len(t.dirs) - 1
        route[0] = start
        doc = self.doc
        doc["spawnPoint"] = {"pos": r2(spawn), "rot": yaw(first)}
        doc["startMarker"] = {"pos": r2(start), "rot": yaw(first)}
        if self.finish:
            fp, fd = self.finish
            doc["finishLine"] = {"pos": r2(fp), "rot": yaw(fd), "size": [ROAD_W, 4]}
        else:
            # Levels that end at a stop still carry the (unused) finish trigger past the road's end.
            fp, fd = t.at(end_leg, -1, 0)
            doc["finishLine"] = {"pos": r2(fp), "rot": yaw(fd), "size": [ROAD_W, 4]}
        doc["mission"] = self.mission
        doc["rules"] = RULES[self.no]
        speed = 2.5
        plist = []
        # Passengers who stay seated still need a way out (the stop service wants one per passenger).
        way_out = next((p["alight"] for p in self.passengers if "alight" in p), None)
        for p in self.passengers:
            if "alight" not in p and way_out:
                p["alight"] = way_out
            assert "pos" in p and "alight" in p, f"level {self.no}: passenger {p} lacks a stop"
            plist.append({"pos": p["pos"], "rot": p["rot"], "board": p["board"], "alight": p["alight"], "seat": p["seat"]})
        doc["passengers"] = {"speed": speed, "list": plist}
        doc["stops"] = self.stops
        doc["messages"] = self.messages
        doc["signals"] = self.signals
        doc["pickups"] = self.pickups
        doc["obstacles"] = self.obstacles
        doc["roadLights"] = self.lights
        doc["pedestrians"] = self.peds
        doc["characters"] = self.chars
        if self.zoo:
            doc["zooDoor"] = self.zoo
        if self.luggage:
            doc["luggage"] = self.luggage
        doc["world"] = self.world()
        doc["route"] = [r2(p) for p in route]
        doc["traffic"] = self.traffic()
        return doc, route

    def world(self):
        t = self.town
        segs, (i0, i1, j0, j1) = t.roads(1)
        rng = self.rng
        margin = 40
        w = {
            "ground": {
                "size": [(i1 - i0) * BLOCK + 2 * margin, (j1 - j0) * BLOCK + 2 * margin],
                "center": [(i0 + i1) / 2 * BLOCK, (j0 + j1) / 2 * BLOCK],
                "color": "#5c8c4a",
            },
            "roads": [{"from": r2(a), "to": r2(b), "width": ROAD_W} for a, b in segs],
            "blocks": [],
            "walls": [],
            "trees": [],
            "shelters": self.shelters,
        }
        palette = ["#c9b79c", "#b0a090", "#d8cfc0", "#a7b4c2", "#c99a86", "#9fb39a", "#e0d2a8"]
        setback = KERB + 2.5 + 3.0  # building fronts stand 3 m behind the pavement
        inner = BLOCK - 2 * setback
        for i in range(i0, i1):
            for j in range(j0, j1):
                x0, z0 = i * BLOCK + setback, j * BLOCK + setback
                # One collider round the whole block instead of one per building.
                w["walls"].append({"pos": r2((x0 + inner / 2, z0 + inner / 2)), "size": [round(inner, 2), round(inner, 2)]})
                if self.zoo and self._near_zoo(i, j):
                    # The zoo: a fenced park instead of buildings.
                    w["blocks"].append({"pos": r2((x0 + inner / 2, z0 + 1)), "size": [inner, 2.5, 1], "color": "#7a5c3a",
                                        "solid": False})
                    continue
                n = 2
                cell = inner / n
                for a in range(n):
                    for b in range(n):
                        if rng.random() < 0.15:
                            cx, cz = x0 + (a + 0.5) * cell, z0 + (b + 0.5) * cell
                            w["trees"].append({"pos": r2((cx, cz)), "solid": False})
                            continue
                        sx = cell - rng.uniform(3, 7)
                        sz = cell - rng.uniform(3, 7)
                        h = rng.choice([6, 8, 10, 12, 15, 18, 24])
                        cx = x0 + a * cell + (sx / 2 if a == 0 else cell - sx / 2)
                        cz = z0 + b * cell + (sz / 2 if b == 0 else cell - sz / 2)
                        w["blocks"].append({"pos": r2((cx, cz)), "size": [round(sx, 1), h, round(sz, 1)],
                                            "color": rng.choice(palette), "solid": False})
        # Street trees behind the pavement, clear of the junctions.
        for a, b in segs:
            d = (b[0] - a[0], b[1] - a[1])
            length = math.hypot(*d)
            u = (d[0] / length, d[1] / length)
            s = 25.0
            while s < length - 25:
                if (s % BLOCK) > 22 and (s % BLOCK) < BLOCK - 22 and rng.random() < 0.5:
                    side = rng.choice([-1, 1])
                    p = add(add(a, mul(u, s)), mul(right_of(u), side * (KERB + 3.2)))
                    if not any(math.dist(p, l) < 4 for l in self.lights):
                        # Only the trees along the bus's own streets can be hit; the others need
                        # no collider (every collider costs physics time each step).
                        if self._beside_route(p):
                            w["trees"].append(r2(p))
                        else:
                            w["trees"].append({"pos": r2(p), "solid": False})
                s += 14
        return w

    # --- traffic ------------------------------------------------------------------------------
    def _edge_of(self, leg, dist):
        """The street between two junctions that leg `leg` runs along `dist` metres from its start,
        as a directed pair of grid nodes (the bus's way)."""
        t = self.town
        a = t.nodes[leg]
        d = t.dirs[leg]
        k = int(dist // BLOCK)
        n0 = add(a, mul(d, k * BLOCK))
        return (n0, add(n0, mul(d, BLOCK)))

    def traffic(self):
        """Moving cars on loops round the blocks (both ways), and cars parked at the kerbs away from
        the stops, the signals, the roadworks and the junctions. A random of its own, so the town
        stays as it was."""
        t = self.town
        rng = random.Random(5000 + self.no)
        _, (i0, i1, j0, j1) = t.roads(1)
        node = lambda i, j: (i * BLOCK, j * BLOCK)
        closed = set()  # streets with roadworks: the traffic keeps off them
        for (leg, s0, s1) in self.swerves:
            for dist in (s0 + 40, s0, s1):
                e = self._edge_of(leg, max(0.0, dist))
                closed.add(e)
                closed.add((e[1], e[0]))
        route_edges = set()
        for k, d in enumerate(t.dirs):
            length = abs(t.nodes[k + 1][0] - t.nodes[k][0]) + abs(t.nodes[k + 1][1] - t.nodes[k][1])
            for b in range(int(round(length / BLOCK))):
                route_edges.add(self._edge_of(k, b * BLOCK + 1))

        def loop_of(i, j, w, h, clockwise):
            pts = [node(i, j), node(i, j + h), node(i + w, j + h), node(i + w, j)]  # clockwise from above
            if not clockwise:
                pts.reverse()
            return pts

        def edges_of(pts):
            out = []
            for k in range(len(pts)):
                a, b = pts[k], pts[(k + 1) % len(pts)]
                d = (b[0] - a[0], b[1] - a[1])
                n = int(round((abs(d[0]) + abs(d[1])) / BLOCK))
                u = (d[0] / (n * BLOCK), d[1] / (n * BLOCK))
                for m in range(n):
                    p = add(a, mul(u, m * BLOCK))
                    out.append((p, add(p, mul(u, BLOCK))))
            return out

        candidates = []
        for i in range(i0, i1):
            for j in range(j0, j1):
                for (w, h) in ((1, 1), (2, 1), (1, 2)):
                    if i + w > i1 or j + h > j1:
                        continue
                    for cw in (True, False):
                        pts = loop_of(i, j, w, h, cw)
                        es = edges_of(pts)
                        if any(e in closed for e in es):
                            continue
                        candidates.append((pts, es))
        rng.shuffle(candidates)
        # Loops along the bus's streets first (the traffic the player meets), one through each signal.
        signal_edges = []
        for sg in self.signals:
            p = sg["pos"]
            for k, d in enumerate(t.dirs):
                a, b = t.nodes[k], t.nodes[k + 1]
                if min(a[0], b[0]) - 4 <= p[0] <= max(a[0], b[0]) + 4 and min(a[1], b[1]) - 4 <= p[1] <= max(a[1], b[1]) + 4:
                    along = abs(p[0] - a[0]) + abs(p[1] - a[1])
                    signal_edges.append(self._edge_of(k, along))
                    break
        candidates.sort(key=lambda c: (-sum(1 for e in c[1] if e in signal_edges),
                                       -min(2, sum(1 for e in c[1] if e in route_edges))))
        lanes, used = [], set()
        want = 10
        for pts, es in candidates:
            if len(lanes) >= want:
                break
            if any(e in used for e in es):
                continue  # one lane per street and way
            lanes.append((pts, es))
            used.update(es)
        out_lanes, cars = [], []
        for n, (pts, es) in enumerate(lanes):
            name = chr(ord("A") + n)
            out_lanes.append({"name": name, "loop": [r2(p) for p in pts]})
            # About a car every 100 m of the loop, a few dozen in the town.
            count = min(5 if len(es) >= 6 else 3, 36 - len(cars))
            phase = rng.random()
            for c in range(count):
                cars.append({"lane": name, "at": round((phase + c / count) % 1.0, 3),
                             "kmh": rng.choice([32, 35, 38, 40, 42, 45, 48])})

        # Parked cars: on a street side no lane drives on, clear of what the bus must do there.
        keep_clear = [tuple(st["pos"]) for st in self.stops] + [tuple(sg["pos"]) for sg in self.signals]
        keep_clear += [tuple(o["pos"]) for o in self.obstacles]
        if self.zoo:
            keep_clear.append(tuple(self.zoo["pos"]))
        if self.luggage:
            keep_clear.append(tuple(self.luggage["trigger"]["pos"]))
        parked = []
        for i in range(i0, i1 + 1):
            for j in range(j0, j1 + 1):
                for (di, dj) in ((1, 0), (0, 1)):
                    if i + di > i1 or j + dj > j1:
                        continue
                    a, b = node(i, j), node(i + di, j + dj)
                    for (p, q) in ((a, b), (b, a)):
                        if (p, q) in used or (p, q) in closed:
                            continue
                        u = ((q[0] - p[0]) / BLOCK, (q[1] - p[1]) / BLOCK)
                        on_route = (p, q) in route_edges or (q, p) in route_edges
                        for slot in (28.0, 40.0, 52.0):
                            if rng.random() > 0.3:
                                continue
                            pos = add(add(p, mul(u, slot)), mul(right_of(u), KERB - 0.2))
                            if any(math.dist(pos, c) < 30 for c in keep_clear):
                                continue
                            if any(math.dist(pos, l) < 5 for l in self.lights):
                                continue
                            if on_route and any(math.dist(pos, tuple(s["pos"])) < 60 for s in self.stops):
                                continue
                            parked.append({"pos": r2(pos), "rot": yaw(u)})
        rng.shuffle(parked)
        parked = parked[:40]
        parked.sort(key=lambda c: (c["pos"][0], c["pos"][1]))
        return {"seed": 34000 + self.no, "lanes": out_lanes, "cars": cars, "parked": parked}

    def _beside_route(self, p):
        t = self.town
        for a, b in zip(t.nodes, t.nodes[1:]):
            lo_x, hi_x = min(a[0], b[0]) - 12, max(a[0], b[0]) + 12
            lo_z, hi_z = min(a[1], b[1]) - 12, max(a[1], b[1]) + 12
            if lo_x <= p[0] <= hi_x and lo_z <= p[1] <= hi_z:
                return True
        return False

    def _near_zoo(self, i, j):
        zp = self.zoo["pos"]
        cx, cz = (i + 0.5) * BLOCK, (j + 0.5) * BLOCK
        return math.dist((cx, cz), zp) < BLOCK * 0.8


# ------------------------------------------------------------------------------------------------
# The ten towns.

def level1():
    t = Town((0, 0), ["N2", "E3", "S1", "E1", "N3", "W3", "N1", "E4", "S1"])
    L = Level(1, t, "Pick up two passengers at the first stop, then the other two at the second stop. "
                    "Stop at red lights and keep off the pavement.")
    L.stop("pick", 1, 100, waiting=[0, 1])
    L.stop("pick2", 8, 60, waiting=[2, 3])
    L.stop("drop", 8, 72, alighting=[0, 1, 2, 3], shelter=False)
    L.message("SeatBelt", 0, 40)
    L.message("Perfect", 4, 120)
    L.signal(3, 50)
    L.pickup("star", 2, 40)
    L.pickup("coin", 4, 200)
    L.pickup("star", 6, 40)
    L.road_lights(0, [60, 100, 140], 1)
    L.road_lights(5, [40, 80, 120], -1)
    L.pedestrian(4, 30, side=-1)
    L.character(1, 60, -1)
    L.stop_seconds = 2 * 2 + 4 + 3 + 2 + 14
    L.end_stop = True
    return L


def level2():
    t = Town((0, 0), ["N3", "W2", "N3", "E5", "S2", "E2", "N4"])
    L = Level(2, t, "Rainy night. Call at the first stop on time; nobody boards tonight. Then take the empty "
                    "bus to the filling station to refuel.")
    L.stop("pick", 1, 50)
    L.stop("drop", 6, 230, shelter=False)
    L.character(1, 46, 1)
    L.character(1, 49, 1)
    L.message("Driving", 0, 50)
    L.message("Wifi", 3, 130)
    L.signal(3, 60)
    L.pickup("star", 2, 60)
    L.pickup("dimond", 3, 200)
    L.pickup("gift", 6, 60)
    L.road_lights(2, [30, 70, 110, 150], 1)
    L.road_lights(6, [100, 140], -1)
    L.pedestrian(5, 25, side=1)
    L.finish_at(6, 215)
    L.stop_seconds = 4 + 3 + 2 + 10
    return L


def level3():
    t = Town((0, 0), ["N4", "E4", "N3", "W4", "N2", "E6", "S2", "E2"])
    L = Level(3, t, "Pick up everyone waiting at the stop and drive them to the terminal. Open the doors there "
                    "to let them off. Mind the roadworks.")
    L.stop("pick", 0, 200, waiting=[0, 1, 2, 3])
    L.stop("drop", 7, 70, alighting=[0, 1, 2, 3], shelter=False)
    L.message("Perfect", 1, 40)
    L.message("Driving", 5, 250)
    L.obstacle(2, 90)
    L.obstacle(5, 150)
    L.pickup("gift", 1, 120)
    L.pickup("coin", 3, 100)
    L.pickup("timer", 5, 60)
    L.road_lights(3, [40, 80, 160, 200], 1)
    L.pedestrian(0, 60, side=-1)
    L.pedestrian(6, 40, side=1, start=2)
    L.character(5, 300, 1)
    L.finish_at(7, 50)
    L.stop_seconds = 4 * 2 + 4 + 3 + 2 + 11
    return L


def level4():
    t = Town((0, 0), ["N4", "E5", "N3", "W4", "N3", "E8", "S2"])
    L = Level(4, t, "Collect two passengers at the first stop and the others at the second, then drive on to the "
                    "finish. Watch for pedestrians.")
    L.stop("pick", 1, 120, waiting=[0, 1])
    L.stop("pick2", 4, 100, waiting=[2, 3])
    L.stop("drop", 6, 70, alighting=[0, 1, 2, 3], shelter=False)
    L.message("Wifi", 0, 60)
    L.message("SeatBelt", 5, 200)
    L.signal(2, 70)
    L.pickup("dimond", 1, 200)
    L.pickup("star", 3, 80)
    L.pickup("gift", 5, 120)
    L.road_lights(1, [40, 60, 160], -1)
    L.road_lights(5, [60, 100, 140, 180], 1)
    L.pedestrian(1, 20, side=1)
    L.pedestrian(4, 40, side=-1, start=1)
    L.pedestrian(5, 260, side=1)
    L.character(4, 60, 1)
    L.finish_at(6, 50)
    L.stop_seconds = 2 * (2 * 2 + 4 + 3 + 2) + 18
    return L


def level5():
    t = Town((0, 0), ["N6", "E6", "S3", "E5", "N6", "W4", "N5", "E4"])
    L = Level(5, t, "Pick up the passengers and their luggage at the roadside, then open the doors at the terminal "
                    "to drop them with their bags.")
    L.luggage_at(1, 120)
    L.stop("pick", 1, 150, waiting=[0, 1, 2])
    L.stop("drop", 7, 230, alighting=[0, 1, 2], shelter=False)
    L.message("SeatBelt", 0, 60)
    L.message("Perfect", 4, 150)
    L.obstacle(3, 100)
    L.pickup("star", 0, 160)
    L.pickup("gift", 2, 40)
    L.pickup("coin", 4, 60)
    L.pickup("timer", 6, 80)
    L.road_lights(4, [30, 90, 190], -1)
    L.pedestrian(5, 20, side=1)
    L.character(1, 170, 1)
    L.character(7, 120, -1)
    L.finish_at(7, 210)
    L.stop_seconds = 3 * 2 + 4 + 3 + 2 + 11 + 13
    return L


def level6():
    t = Town((0, 0), ["N5", "E5", "N3", "E5", "S6", "E3", "N4"])
    L = Level(6, t, "Night shift. Pick up the whole group at the first stop and drop everyone at the last stop. "
                    "Drive carefully in the dark.")
    L.stop("pick", 0, 110, waiting=[0, 1, 2, 3, 4])
    L.stop("drop", 6, 120, alighting=[0, 1, 2, 3, 4])
    L.message("Driving", 1, 60)
    L.message("Wifi", 4, 100)
    L.signal(2, 80)
    L.signal(5, 60)
    L.pickup("dimond", 1, 120)
    L.pickup("coin", 3, 80)
    L.pickup("star", 4, 180)
    L.road_lights(1, [30, 70, 110, 150], 1)
    L.road_lights(3, [30, 70, 110, 150], 1)
    L.road_lights(4, [40, 80, 160, 200], -1)
    L.pedestrian(2, 30, side=-1)
    L.character(6, 100, 1)
    L.stop_seconds = 5 * 2 + 4 + 3 + 2 + 10
    L.end_stop = True
    return L


def level7():
    t = Town((0, 0), ["N2", "E2", "N1", "W1", "N1", "E2"])
    L = Level(7, t, "Fuel is low. Pick up two passengers, then the other two, and reach the depot before the "
                    "tank runs dry.")
    L.stop("pick", 0, 110, waiting=[0, 1])
    L.stop("pick2", 3, 40, waiting=[2, 3])
    L.stop("drop", 5, 150, alighting=[0, 1], shelter=False)
    L.message("Perfect", 1, 140)
    L.obstacle(1, 90)
    L.pickup("coin", 1, 30)
    L.pickup("gift", 4, 40)
    L.road_lights(2, [25, 55], 1)
    L.pedestrian(5, 40, side=-1)
    L.character(0, 60, -1)
    L.finish_at(5, 130)
    L.stop_seconds = 2 * (2 * 2 + 4 + 3 + 2) + 6
    return L


def level8():
    t = Town((0, 0), ["N5", "E5", "S3", "E5", "N7", "W3", "N3", "E5"])
    L = Level(8, t, "Board the whole group, take them across town and open the doors at the terminal to let "
                    "them off.")
    L.stop("pick", 0, 120, waiting=[0, 1, 2, 3])
    L.stop("drop", 7, 230, alighting=[0, 1], shelter=False)
    for i in (2, 3):
        L.passenger(i)["alight"] = L.passenger(0)["alight"]
    L.message("SeatBelt", 0, 40)
    L.message("Driving", 4, 200)
    L.message("Wifi", 7, 60)
    L.signal(3, 60)
    L.obstacle(4, 120)
    L.pickup("timer", 1, 80)
    L.pickup("dimond", 2, 80)
    L.pickup("star", 4, 260)
    L.road_lights(2, [40, 80, 120], 1)
    L.road_lights(7, [120, 160], -1)
    L.pedestrian(1, 100, side=1)
    L.pedestrian(4, 60, side=-1, start=2)
    L.character(3, 120, 1)
    L.finish_at(7, 210)
    L.stop_seconds = 4 * 2 + 4 + 3 + 2 + 11
    return L


def level9():
    t = Town((0, 0), ["N5", "E6", "N3", "W4", "N4", "E6", "S2"])
    L = Level(9, t, "Take two passengers from the first stop and the others from the second to the zoo. "
                    "Avoid the roadblocks.")
    L.stop("pick", 0, 120, waiting=[0, 1])
    L.stop("pick2", 3, 100, waiting=[2, 3])
    L.stop("drop", 6, 70, alighting=[0, 1, 2, 3], shelter=False)
    L.message("Perfect", 1, 60)
    L.message("Driving", 5, 140)
    L.obstacle(1, 170)
    L.obstacle(4, 90)
    L.zoo_door(6, 30)
    L.pickup("star", 2, 60)
    L.pickup("coin", 3, 40)
    L.pickup("gift", 5, 60)
    L.pickup("dimond", 5, 200)
    L.road_lights(5, [40, 80, 120, 160, 200], -1)
    L.pedestrian(2, 40, side=1)
    L.character(4, 120, -1)
    L.character(6, 20, 1)
    L.finish_at(6, 50)
    L.stop_seconds = 2 * (2 * 2 + 4 + 3 + 2) + 5
    return L


def level10():
    t = Town((0, 0), ["N5", "E5", "S3", "E4", "N6", "W5", "N3", "E5"])
    L = Level(10, t, "Final route. Board everyone at the first stop and let two passengers off at the last stop. "
                     "Do not hit anything on the way.")
    L.stop("pick", 0, 150, waiting=[0, 1, 2, 3])
    L.stop("drop", 7, 280, alighting=[0, 1])
    for i in (2, 3):
        L.passenger(i)["alight"] = L.passenger(0)["alight"]
    L.message("Wifi", 0, 60)
    L.message("SeatBelt", 3, 60)
    L.message("Perfect", 5, 120)
    L.signal(1, 80)
    L.signal(4, 160)
    L.obstacle(5, 180)
    L.obstacle(7, 140)
    L.pickup("timer", 2, 40)
    L.pickup("coin", 4, 100)
    L.pickup("gift", 6, 40)
    L.pickup("dimond", 7, 60)
    L.road_lights(4, [40, 80, 120], 1)
    L.road_lights(7, [40, 80, 200], -1)
    L.pedestrian(3, 40, side=-1)
    L.pedestrian(7, 200, side=1, start=1)
    L.character(0, 100, -1)
    L.character(5, 60, 1)
    L.stop_seconds = 4 * 2 + 4 + 3 + 2 + 10
    L.end_stop = True
    return L


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]


def main():
    check = "--check" in sys.argv
    pace = float(sys.argv[sys.argv.index("--pace") + 1]) if "--pace" in sys.argv else 1.0
    if not 0 < pace <= 1:
        sys.exit("make_levels.py: --pace needs a factor above 0 and at most 1")
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.normpath(os.path.join(here, "..", "..", "data", "levels"))
    for make in LEVELS:
        L = make()
        doc, route = L.build()
        length = sum(math.dist(route[i], route[i + 1]) for i in range(len(route) - 1))
        stops = [tuple(s["pos"]) for s in doc["stops"]]
        drive = drive_time(route, stops[: (len(stops) - (0 if getattr(L, "end_stop", False) else 1))], pace)
        total = drive + L.stop_seconds + L.extra_wait
        budget = LEVEL_TIME[L.no]
        bonus = 50 * sum(1 for p in doc["pickups"] if p["tag"] == "timer")
        note = f"fuel {10000 / 60:.0f} s" if RULES[L.no]["fuelGauge"] else ""
        print(f"level {L.no:2}: route {length:5.0f} m, drive {drive:4.0f} s, stops {L.stop_seconds + L.extra_wait:3.0f} s,"
              f" total {total:4.0f} s of {budget} (+{bonus} bonus): {100 * (1 - total / budget):3.0f}% left {note}")
        if not check:
            with open(os.path.join(out_dir, f"level{L.no:02}.json"), "w") as f:
                json.dump(doc, f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
