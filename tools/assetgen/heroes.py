"""The three ninja heroes, drawn from a small skeleton and posed per frame.

Figure space: units are pixels, y points up, the origin is the floor point
under the hero. A hero faces right (+x); the game mirrors it for left.
"""
import math

import cairo
import numpy as np

from .draw import rgb, mix, shade, set_col, circle

FRAME_W, FRAME_H = 150, 130
# The game puts the sprite's centre 50 units above the floor line.
FLOOR_Y = FRAME_H // 2 + 50

ANIMS = (("Idle", 12), ("Run", 8), ("Jump", 5), ("Die", 10))

OUT = 2.2            # outline thickness around every part
# A soft light rim behind the whole silhouette, so the dark outline still reads on
# dark grounds (the shop's green tiles) as well as on the light play band.
RIM_R = 2.0          # fully covered out to this distance from the figure, then fading
RIM_FADE = 1.0       # width of the fade beyond RIM_R
RIM_ALPHA = 0.49     # peak opacity; kept under one half so the figure's solid box is its own
RIM_TINT = 0.88      # how far the hero's cloth colour is lifted towards white
THIGH, SHIN, FOOT = 16.5, 16.5, 8.0
UPPER_ARM, FOREARM = 12.5, 11.5
LEG_W, ARM_W, FOOT_W = 11.0, 8.5, 8.5
TORSO_LEN, TORSO_W = 23.0, 25.0
HEAD_R = 18.0

HEROES = [
    {   # Char_00: the classic night-blue ninja with a long red headband
        "name": "Kuro",
        "outline": rgb("#14141f"), "cloth": rgb("#3a4470"), "hood": rgb("#313a61"),
        "accent": rgb("#e8323c"), "skin": rgb("#f6cda6"), "boots": rgb("#1d2033"),
        "hands": rgb("#252a44"), "belt": rgb("#e8323c"), "style": "hood",
    },
    {   # Char_01: a violet kunoichi with a black ponytail and a pink band
        "name": "Sakura",
        "outline": rgb("#1c1226"), "cloth": rgb("#8a3fb8"), "hood": rgb("#2a2030"),
        "accent": rgb("#ff6fae"), "skin": rgb("#f8d3b0"), "boots": rgb("#3b1f4f"),
        "hands": rgb("#f8d3b0"), "belt": rgb("#ff6fae"), "style": "ponytail",
        "mask": rgb("#6d2f93"),
    },
    {   # Char_02: a green wanderer under a straw hat with an orange sash
        "name": "Take",
        "outline": rgb("#142114"), "cloth": rgb("#3e9a48"), "hood": rgb("#2f7a39"),
        "accent": rgb("#ff9a1f"), "skin": rgb("#f3c79c"), "boots": rgb("#5a3b22"),
        "hands": rgb("#2a5e30"), "belt": rgb("#ff9a1f"), "style": "hat",
        "hat": rgb("#e9c46a"),
    },
]


def _dir(angle_deg):
    """Unit vector of a limb hanging at `angle` from straight down, forward positive."""
    a = math.radians(angle_deg)
    return (math.sin(a), -math.cos(a))


def _add(p, d, s):
    return (p[0] + d[0] * s, p[1] + d[1] * s)


def _rot(p, pivot, deg):
    a = math.radians(deg)
    x, y = p[0] - pivot[0], p[1] - pivot[1]
    return (pivot[0] + x * math.cos(a) - y * math.sin(a), pivot[1] + x * math.sin(a) + y * math.cos(a))


def leg_ik(hip, ankle):
    """Thigh angle and knee bend that put the ankle at `ankle`, knee forward."""
    dx, dy = ankle[0] - hip[0], ankle[1] - hip[1]
    d = min(math.hypot(dx, dy), THIGH + SHIN - 0.01)
    base = math.degrees(math.atan2(dx, -dy))          # angle from down, forward positive
    cos_k = (THIGH ** 2 + d ** 2 - SHIN ** 2) / (2 * THIGH * d)
    k = math.degrees(math.acos(max(-1, min(1, cos_k))))
    inner = math.degrees(math.acos(max(-1, min(1, (THIGH ** 2 + SHIN ** 2 - d ** 2) / (2 * THIGH * SHIN)))))
    return base + k, 180 - inner


class Pose:
    def __init__(self, **kw):
        self.hip = (0.0, 40.0)
        self.lean = 0.0          # torso angle from vertical, forward positive
        self.head_tilt = 0.0
        self.legs = [(-8, 8), (10, 10)]     # (thigh angle, knee bend): far, near
        self.feet = [0.0, 0.0]              # extra foot angle (toe down positive)
        self.arms = [(-15, 30), (20, 40)]   # (upper angle, elbow bend): far, near
        self.eyes = "open"
        self.tails = 0.0         # 0: headband tails droop, 1: they stream behind
        self.phase = 0.0         # flutter phase of tails and ponytail
        self.rotation = 0.0      # whole figure, degrees counter-clockwise
        self.pivot = (0.0, 50.0)
        self.shift = (0.0, 0.0)
        self.__dict__.update(kw)


class Skeleton:
    """Joint positions of a pose, after rotation and shift."""

    def __init__(self, pose):
        self.pose = pose
        hip = pose.hip
        up = (math.sin(math.radians(pose.lean)), math.cos(math.radians(pose.lean)))
        neck = _add(hip, up, TORSO_LEN)
        self.hip, self.neck, self.up = hip, neck, up
        self.shoulder = _add(hip, up, TORSO_LEN - 5)
        tilt = pose.lean * 0.4 + pose.head_tilt
        hup = (math.sin(math.radians(tilt)), math.cos(math.radians(tilt)))
        self.head = _add(neck, hup, HEAD_R - 3)
        self.head_angle = tilt
        self.legs = []
        for (thigh, bend), foot in zip(pose.legs, pose.feet):
            knee = _add(hip, _dir(thigh), THIGH)
            shin_a = thigh - bend
            ankle = _add(knee, _dir(shin_a), SHIN)
            toe = _add(ankle, _dir(shin_a + 90 - foot), FOOT)
            self.legs.append((hip, knee, ankle, toe))
        self.arms = []
        for upper, elbow in pose.arms:
            el = _add(self.shoulder, _dir(upper + pose.lean), UPPER_ARM)
            hand = _add(el, _dir(upper + pose.lean + elbow), FOREARM)
            self.arms.append((self.shoulder, el, hand))
        self._transform()

    def _transform(self):
        p = self.pose

        def tf(pt):
            q = _rot(pt, p.pivot, p.rotation) if p.rotation else pt
            return (q[0] + p.shift[0], q[1] + p.shift[1])
        self.tf = tf

    def extremes(self):
        """Points with their drawn radius, enough to find the lowest and widest extent."""
        pts = [(self.head, HEAD_R + OUT + 2), (self.hip, TORSO_W / 2 + OUT), (self.neck, TORSO_W / 2 + OUT)]
        for hip, knee, ankle, toe in self.legs:
            pts += [(knee, LEG_W / 2 + OUT), (ankle, FOOT_W / 2 + OUT + 0.5), (toe, FOOT_W / 2 + OUT)]
        for sh, el, hand in self.arms:
            pts += [(el, ARM_W / 2 + OUT), (hand, 5.0 + OUT)]
        return [(self.tf(q), r) for q, r in pts]

    def lowest(self):
        return min(q[1] - r for q, r in self.extremes())

    def x_range(self):
        ex = self.extremes()
        return min(q[0] - r for q, r in ex), max(q[0] + r for q, r in ex)


def settle(pose, lowest=0.0, center_x=None):
    """Shift the pose so that its lowest point rests at `lowest` (and optionally centre it)."""
    pose.shift = (0.0, 0.0)
    sk = Skeleton(pose)
    dy = lowest - sk.lowest()
    dx = 0.0
    if center_x is not None:
        x0, x1 = sk.x_range()
        dx = center_x - (x0 + x1) / 2
    pose.shift = (dx, dy)
    return pose


# --- drawing -----------------------------------------------------------------

def _capsule(ctx, a, b, w, fill, outline):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for col, width in ((outline, w + 2 * OUT), (fill, w)):
        ctx.new_path()
        ctx.move_to(*a)
        ctx.line_to(*b)
        set_col(ctx, col)
        ctx.set_line_width(width)
        ctx.stroke()


def _polyline(ctx, pts, w, fill, outline):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for col, width in ((outline, w + 2 * OUT), (fill, w)):
        ctx.new_path()
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        set_col(ctx, col)
        ctx.set_line_width(width)
        ctx.stroke()


def _tapered(ctx, pts, w0, w1, fill, outline):
    """A ribbon that thins from w0 to w1 along pts (headband tails, ponytail)."""
    n = len(pts) - 1
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for col, extra in ((outline, 2 * OUT), (fill, 0)):
        for i in range(n):
            w = w0 + (w1 - w0) * i / max(1, n - 1)
            ctx.new_path()
            ctx.move_to(*pts[i])
            ctx.line_to(*pts[i + 1])
            set_col(ctx, col)
            ctx.set_line_width(w + extra)
            ctx.stroke()


def _tail_points(start, pose, length, droop, wave, seed):
    pts = [start]
    n = 6
    for j in range(1, n + 1):
        f = j / n
        stream = pose.tails
        # streaming tails fly behind (-x) and a little up; drooping ones hang down
        dx = -length * f * (0.35 + 0.65 * stream)
        dy = -length * f * (1 - stream) * droop + stream * 3 * f
        dy += wave * f * math.sin(2 * math.pi * (pose.phase + seed) - f * 3.2)
        dx += (1 - stream) * wave * 0.5 * f * math.sin(2 * math.pi * (pose.phase + seed) - f * 2.0)
        pts.append((start[0] + dx, start[1] + dy))
    return pts


def _head_frame(sk):
    """Return a function mapping head-local points (x forward, y up) to figure space."""
    a = math.radians(-sk.head_angle)
    hx, hy = sk.head

    def hp(x, y):
        return (hx + x * math.cos(a) - y * math.sin(a), hy + x * math.sin(a) + y * math.cos(a))
    return hp


def _draw_eyes(ctx, hp, hero, mode):
    for ex, r in ((3.0, 3.3), (12.0, 3.6)):
        c = hp(ex, 1.5)
        if mode == "x":
            set_col(ctx, hero["outline"])
            ctx.set_line_width(1.8)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            for s in (1, -1):
                ctx.new_path()
                ctx.move_to(c[0] - 2.6, c[1] - 2.6 * s)
                ctx.line_to(c[0] + 2.6, c[1] + 2.6 * s)
                ctx.stroke()
        else:
            ctx.save()
            ctx.translate(*c)
            ctx.scale(0.85, 1.0)
            circle(ctx, 0, 0, r)
            ctx.restore()
            set_col(ctx, (1, 1, 1, 1))
            ctx.fill()
            p = hp(ex + 1.3, 1.3)
            circle(ctx, p[0], p[1], 2.0)
            set_col(ctx, hero["outline"])
            ctx.fill()
            q = hp(ex + 1.9, 2.5)
            circle(ctx, q[0], q[1], 0.7)
            set_col(ctx, (1, 1, 1, 1))
            ctx.fill()


def _draw_head(ctx, sk, hero, pose, behind):
    hp = _head_frame(sk)
    hx, hy = sk.head
    style = hero["style"]
    if behind:
        # headband tails or ponytail, drawn before the body
        knot = hp(-HEAD_R + 2, 7)
        if style == "ponytail":
            base = hp(-HEAD_R + 4, 10)
            pts = _tail_points(base, pose, 28, 0.9, 4.0, 0.15)
            _tapered(ctx, pts, 9.5, 4.0, hero["hood"], hero["outline"])
            pts = _tail_points(knot, pose, 20, 0.7, 3.0, 0.55)
            _tapered(ctx, pts, 4.0, 3.0, hero["accent"], hero["outline"])
        else:
            length = 34 if style == "hood" else 24
            for seed, scale in ((0.0, 1.0), (0.35, 0.8)):
                pts = _tail_points(knot, pose, length * scale, 0.8, 4.5, seed)
                _tapered(ctx, pts, 5.0, 3.2, hero["accent"], hero["outline"])
        return
    # skull
    circle(ctx, hx, hy, HEAD_R + OUT)
    set_col(ctx, hero["outline"])
    ctx.fill()
    circle(ctx, hx, hy, HEAD_R)
    set_col(ctx, hero["hood"])
    ctx.fill()
    # soft shade on the back of the head for volume
    ctx.save()
    circle(ctx, hx, hy, HEAD_R)
    ctx.clip()
    b = hp(-9, -6)
    circle(ctx, b[0], b[1], HEAD_R * 0.9)
    set_col(ctx, shade(hero["hood"], 0.82))
    ctx.fill()
    f = hp(4, 6)
    circle(ctx, f[0], f[1], HEAD_R * 0.85)
    set_col(ctx, hero["hood"])
    ctx.fill()
    ctx.restore()
    # face
    ctx.save()
    circle(ctx, hx, hy, HEAD_R)
    ctx.clip()
    if style == "ponytail":
        # open face below the fringe, a cloth mask over mouth and nose
        c = hp(9, -3)
        ctx.save()
        ctx.translate(*c)
        ctx.rotate(math.radians(-sk.head_angle))
        ctx.scale(1.0, 1.05)
        circle(ctx, 0, 0, 13.5)
        ctx.restore()
        set_col(ctx, hero["skin"])
        ctx.fill()
        m = hp(10, -9)
        ctx.save()
        ctx.translate(*m)
        ctx.rotate(math.radians(-sk.head_angle))
        ctx.rectangle(-14, -10, 30, 12)
        ctx.restore()
        set_col(ctx, hero["mask"])
        ctx.fill()
    else:
        c = hp(8, 1.2)
        ctx.save()
        ctx.translate(*c)
        ctx.rotate(math.radians(-sk.head_angle))
        from .draw import round_rect
        round_rect(ctx, -11, -5.5, 24, 11.5, 5.5)
        ctx.restore()
        set_col(ctx, hero["skin"])
        ctx.fill()
    ctx.restore()
    _draw_eyes(ctx, hp, hero, pose.eyes)
    # headband across the forehead
    if style != "hat":
        ctx.save()
        circle(ctx, hx, hy, HEAD_R + 0.01)
        ctx.clip()
        a = hp(-HEAD_R - 2, 7.5)
        b = hp(HEAD_R + 2, 7.5)
        ctx.new_path()
        ctx.move_to(*a)
        ctx.line_to(*b)
        ctx.set_line_width(4.6)
        set_col(ctx, hero["accent"])
        ctx.stroke()
        ctx.restore()
        k = hp(-HEAD_R + 2, 7)
        circle(ctx, k[0], k[1], 3.4 + OUT * 0.6)
        set_col(ctx, hero["outline"])
        ctx.fill()
        circle(ctx, k[0], k[1], 3.4)
        set_col(ctx, hero["accent"])
        ctx.fill()
        if style == "ponytail":
            # fringe over the forehead
            ctx.save()
            circle(ctx, hx, hy, HEAD_R)
            ctx.clip()
            p0, p1, p2 = hp(-4, 17), hp(14, 13), hp(20, 4)
            ctx.new_path()
            ctx.move_to(*hp(-6, 20))
            ctx.curve_to(*p0, *p1, *p2)
            ctx.line_to(*hp(22, 22))
            ctx.close_path()
            set_col(ctx, hero["hood"])
            ctx.fill()
            ctx.restore()
    else:
        # conical straw hat
        rim_l, rim_r, apex = hp(-27, 7), hp(27, 7), hp(1, 25)
        ctx.new_path()
        ctx.move_to(*rim_l)
        ctx.curve_to(*hp(-14, 16), *hp(-5, 24), *apex)
        ctx.curve_to(*hp(5, 24), *hp(14, 16), *rim_r)
        ctx.curve_to(*hp(10, 4.5), *hp(-10, 4.5), *rim_l)
        ctx.close_path()
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        set_col(ctx, hero["outline"])
        ctx.set_line_width(2 * OUT)
        ctx.stroke_preserve()
        set_col(ctx, hero["hat"])
        ctx.fill()
        # weave lines and a band
        ctx.set_line_width(1.0)
        set_col(ctx, shade(hero["hat"], 0.75))
        for s in (-14, -6, 6, 14):
            ctx.new_path()
            ctx.move_to(*hp(s * 1.6, 7))
            ctx.line_to(*hp(s * 0.15 + 1, 24))
            ctx.stroke()
        ctx.new_path()
        ctx.move_to(*hp(-15, 12.5))
        ctx.curve_to(*hp(-6, 10.5), *hp(6, 10.5), *hp(15, 12.5))
        ctx.set_line_width(3.0)
        set_col(ctx, hero["accent"])
        ctx.stroke()


def _draw_torso(ctx, sk, hero):
    hip, neck = sk.hip, sk.neck
    _capsule(ctx, _add(hip, sk.up, 3), _add(neck, sk.up, -4), TORSO_W, hero["cloth"], hero["outline"])
    # chest highlight
    side = (sk.up[1], -sk.up[0])
    a = _add(_add(hip, sk.up, 9), side, 4)
    b = _add(_add(neck, sk.up, -7), side, 4)
    ctx.new_path()
    ctx.move_to(*a)
    ctx.line_to(*b)
    ctx.set_line_width(6)
    set_col(ctx, shade(hero["cloth"], 1.18))
    ctx.stroke()
    # belt / sash
    c = _add(hip, sk.up, 5)
    l, r = _add(c, side, -TORSO_W / 2), _add(c, side, TORSO_W / 2)
    ctx.new_path()
    ctx.move_to(*l)
    ctx.line_to(*r)
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)
    ctx.set_line_width(5.5)
    set_col(ctx, hero["belt"])
    ctx.stroke()
    # sash knot ends hanging behind
    k = _add(c, side, -TORSO_W / 2 + 2)
    e = (k[0] - 5, k[1] - 8)
    _capsule(ctx, k, e, 3.2, hero["belt"], hero["outline"])


def _draw_leg(ctx, leg, hero, far):
    hip, knee, ankle, toe = leg
    cloth = shade(hero["cloth"], 0.72) if far else hero["cloth"]
    boots = shade(hero["boots"], 0.8) if far else hero["boots"]
    _polyline(ctx, [hip, knee, ankle], LEG_W, cloth, hero["outline"])
    _capsule(ctx, ankle, toe, FOOT_W, boots, hero["outline"])
    # wrap over the shin
    mid = ((knee[0] + ankle[0] * 2) / 3, (knee[1] + ankle[1] * 2) / 3)
    ctx.new_path()
    ctx.move_to(*mid)
    ctx.line_to(*ankle)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(LEG_W - 1)
    set_col(ctx, boots)
    ctx.stroke()


def _draw_arm(ctx, arm, hero, far):
    sh, el, hand = arm
    cloth = shade(hero["cloth"], 0.72) if far else hero["cloth"]
    hands = shade(hero["hands"], 0.8) if far else hero["hands"]
    _polyline(ctx, [sh, el, hand], ARM_W, cloth, hero["outline"])
    circle(ctx, hand[0], hand[1], 4.6 + OUT)
    set_col(ctx, hero["outline"])
    ctx.fill()
    circle(ctx, hand[0], hand[1], 4.6)
    set_col(ctx, hands)
    ctx.fill()


def draw_hero(ctx, hero, pose):
    """Draw the hero in figure space (the caller sets up the y-up transform)."""
    sk = Skeleton(pose)
    tf = sk.tf
    sk.hip, sk.neck, sk.shoulder, sk.head = tf(sk.hip), tf(sk.neck), tf(sk.shoulder), tf(sk.head)
    if pose.rotation:
        r = math.radians(pose.rotation)
        sk.up = (sk.up[0] * math.cos(r) - sk.up[1] * math.sin(r), sk.up[0] * math.sin(r) + sk.up[1] * math.cos(r))
        sk.head_angle -= pose.rotation
    sk.legs = [tuple(tf(p) for p in leg) for leg in sk.legs]
    sk.arms = [tuple(tf(p) for p in arm) for arm in sk.arms]
    _draw_head(ctx, sk, hero, pose, behind=True)
    _draw_arm(ctx, sk.arms[0], hero, far=True)
    _draw_leg(ctx, sk.legs[0], hero, far=True)
    _draw_torso(ctx, sk, hero)
    _draw_leg(ctx, sk.legs[1], hero, far=False)
    _draw_head(ctx, sk, hero, pose, behind=False)
    _draw_arm(ctx, sk.arms[1], hero, far=False)


# --- animation poses -----------------------------------------------------------

def idle_pose(i):
    t = i / 12.0
    s = math.sin(2 * math.pi * t)
    breath = (1 - math.cos(2 * math.pi * t)) / 2     # 0 .. 1 .. 0
    hip = (-1.0, 39.0 - 2.2 * breath)
    feet = [(-13.0, 0.0), (11.0, 0.0)]
    far = leg_ik(hip, (feet[0][0], FOOT_W / 2 + OUT + 0.5))
    near = leg_ik(hip, (feet[1][0], FOOT_W / 2 + OUT + 0.5))
    p = Pose(hip=hip, lean=5 + 2.0 * breath, head_tilt=-1.5 * breath,
             legs=[far, near], feet=[far[1] - far[0], near[1] - near[0]],
             arms=[(-22 + 5 * s, 55 + 6 * breath), (28 - 5 * s, 70 + 8 * breath)],
             tails=0.15, phase=t)
    return settle(p, 0.0)


def run_pose(i):
    p = 2 * math.pi * i / 8.0
    legs, feet = [], []
    for ph in (p + math.pi, p):
        thigh = 12 + 44 * math.sin(ph)
        swing = max(0.0, math.cos(ph - 0.25))
        bend = 12 + 88 * swing ** 1.4
        legs.append((thigh, bend))
        feet.append(10 * max(0.0, -math.cos(ph)))
    # each arm swings against the leg on its side: back while that leg reaches forward
    arms = [(-5 - 48 * math.sin(ph), 62 + 12 * math.sin(ph)) for ph in (p + math.pi, p)]
    pose = Pose(hip=(-2.0, 40.0), lean=17, head_tilt=-6, legs=legs, feet=feet, arms=arms,
                tails=1.0, phase=i / 8.0)
    return settle(pose, 0.0)


def jump_pose(i):
    pose = Pose(hip=(0.0, 50.0), lean=32, head_tilt=-10,
                legs=[(96, 150), (108, 150)], feet=[0, 0],
                arms=[(40, 80), (58, 72)], tails=1.0, phase=i / 5.0)
    sk = Skeleton(pose)
    ex = sk.extremes()
    cx = (min(q[0] - r for q, r in ex) + max(q[0] + r for q, r in ex)) / 2
    cy = (min(q[1] - r for q, r in ex) + max(q[1] + r for q, r in ex)) / 2
    pose.pivot = (cx, cy)
    pose.rotation = -72.0 * i          # a forward somersault, one turn per cycle
    pose.shift = (-cx, 52 - cy)
    return pose


def die_pose(i):
    eyes = "x"
    if i == 0:
        p = Pose(hip=(-2, 40), lean=-12, head_tilt=-14, legs=[(-10, 12), (14, 16)],
                 arms=[(150, 30), (130, 25)], eyes=eyes, tails=0.7, phase=0.1)
        return settle(p, 0.0)
    if i == 1:
        p = Pose(hip=(-4, 40), lean=-24, head_tilt=-18, legs=[(-6, 25), (35, 45)],
                 arms=[(165, 35), (145, 30)], eyes=eyes, tails=0.8, phase=0.3)
        settle(p, 2.0)
        return p
    # falling backwards: rotation grows, then the body lands, bounces once and lies flat
    falls = {2: 18, 3: 36, 4: 55, 5: 72, 6: 86, 7: 92, 8: 90, 9: 90}
    u = min(1.0, (i - 1) / 6.0)
    legs_up = {2: 25, 3: 30, 4: 32, 5: 30, 6: 26, 7: 18, 8: 22, 9: 8}[i]
    far_arm = {2: 165, 3: 172, 4: 176, 5: 172, 6: 165, 7: 160, 8: 158, 9: 150}[i]
    near_arm = {2: 150, 3: 130, 4: 100, 5: 70, 6: 45, 7: 25, 8: 30, 9: 18}[i]
    p = Pose(hip=(0, 40), lean=-8 * (1 - u), head_tilt=-10 * (1 - u),
             legs=[(legs_up - 10, 14), (legs_up, 18)], feet=[0, 0],
             arms=[(far_arm, 20), (near_arm, 25)], eyes=eyes, tails=0.6 + 0.4 * u, phase=0.2 * i)
    p.pivot = (0.0, 0.0)
    p.rotation = float(falls[i])
    return p


POSES = {"Idle": idle_pose, "Run": run_pose, "Jump": jump_pose, "Die": die_pose}


def _alpha_extent(surf):
    from .png import surface_to_rgba
    a = surface_to_rgba(surf)[..., 3]
    rows = (a >= 128).any(axis=1).nonzero()[0]
    cols = (a > 0).any(axis=0).nonzero()[0]
    return rows.max() + 1, cols.min(), cols.max() + 1


def _draw(hero_index, pose, dx=0.0, dy=0.0, pad=0):
    from .png import new_surface
    surf, ctx = new_surface(FRAME_W + 2 * pad, FRAME_H + 2 * pad)
    ctx.translate(FRAME_W / 2 + dx + pad, FLOOR_Y - dy + pad)
    ctx.scale(1, -1)
    draw_hero(ctx, HEROES[hero_index], pose)
    return surf


def rim_colour(hero):
    return mix(hero["cloth"], (1.0, 1.0, 1.0, 1.0), RIM_TINT)[:3]


def add_rim(surf, hero):
    """The figure composited over a soft light stroke grown from its own alpha.

    The stroke is the alpha dilated by a round, anti-aliased brush (numpy, so the
    result is exact and repeatable). Nothing of the figure moves; the stroke stops
    at the floor line, so the feet still end on it and no light seam shows under
    the soles.
    """
    from .png import new_surface, rgba_to_surface
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4]
    a = buf.reshape(h, w, 4)[..., 3].astype(np.float64) / 255.0
    reach = int(math.ceil(RIM_R + RIM_FADE))
    pad = np.pad(a, reach)
    cover = np.zeros_like(a)
    for oy in range(-reach, reach + 1):
        for ox in range(-reach, reach + 1):
            wgt = min(1.0, max(0.0, (RIM_R + RIM_FADE - math.hypot(ox, oy)) / RIM_FADE))
            if wgt > 0:
                sh = pad[reach + oy: reach + oy + h, reach + ox: reach + ox + w]
                cover = np.maximum(cover, sh * wgt)
    floor_row = int(round(FLOOR_Y + (h - FRAME_H) / 2))
    cover[floor_row:, :] = 0.0
    rim = np.zeros((h, w, 4), dtype=np.uint8)
    rim[..., :3] = np.round(np.array(rim_colour(hero)) * 255).astype(np.uint8)
    rim[..., 3] = np.round(cover * RIM_ALPHA * 255).astype(np.uint8)
    out, ctx = new_surface(w, h)
    ctx.set_source_surface(rgba_to_surface(rim), 0, 0)
    ctx.paint()
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
    out.flush()
    return out


def render_frame(hero_index, anim, i):
    """One finished frame: the posed figure with its light rim."""
    return add_rim(_render_figure(hero_index, anim, i), HEROES[hero_index])


def _render_figure(hero_index, anim, i):
    pose = POSES[anim](i)
    if anim != "Die" or i < 2:
        return _draw(hero_index, pose)
    # A falling body: measure what was drawn (hat, tails and all), then rest it
    # on the floor and slide it towards the frame's middle as it comes down.
    pad = 80
    probe = _draw(hero_index, pose, 0, 0, pad)
    bottom, x0, x1 = _alpha_extent(probe)
    bottom, x0, x1 = bottom - pad, x0 - pad, x1 - pad
    lift = {2: 5, 3: 7, 4: 7, 5: 5, 6: 2, 7: 0, 8: 3, 9: 0}[i]
    dy = (bottom - FLOOR_Y) + lift
    dx = FRAME_W / 2 - (x0 + x1) / 2
    return _draw(hero_index, pose, dx, dy)


def frame_names():
    names = []
    for h in range(len(HEROES)):
        for anim, n in ANIMS:
            for i in range(n):
                names.append((h, anim, i, "Char_%02d/%s_%03d.png" % (h, anim, i)))
    return names
