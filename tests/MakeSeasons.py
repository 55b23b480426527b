#!/usr/bin/env python3
"""Writes seasons of members' list files, as a club's secretary keeps them,
for walking the collector through a club's years by hand:

    tests/MakeSeasons.py data/devurezi.txt OUT [--seasons 2] [--lists 2500]

OUT/season1, OUT/season2, ...: each season's lists in a folder per area,
one list an outing, with a few mailed twice (the same bytes under another
name, or a copy with a record more mailed later). The same arguments give
the same files."""

import argparse
import datetime
import os
import random


def species_keys(catalogue):
    with open(catalogue, 'rb') as f:
        lines = f.read().split(b'\r\n')[1:]
    return [line.split(b',')[3] for line in lines if line.count(b',') >= 9]


def list_bytes(observer, area, date, start, details):
    head = b'Type=QBX1\r\nObserver=%s\r\nArea=%s\r\nDate=%s\r\nStart=%s\r\nStop=10:15\r\nCount=%d\r\n' % (
        observer, area, date.strftime('%d/%m/%Y').encode(), start, len(details))
    return head + b''.join(d + b'\r\n' for d in details)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('catalogue')
    parser.add_argument('out')
    parser.add_argument('--seasons', type=int, default=2)
    parser.add_argument('--lists', type=int, default=2500, help='lists a season')
    args = parser.parse_args()
    keys = species_keys(args.catalogue)
    observers = [b'Ann Botha', b'Ben Marais', b'\xc3\x89lise Joubert', b'Zo\xc3\xab van der Merwe', b'Cy Dlamini',
                 b'Dee Naidoo', b'Eve Pretorius']
    areas = [b'Dam', b'Hill', b'Vlei', b'Koppie', b'Riverbank', b'Dam north', b'Grassland', b'Orchard']
    for season in range(1, args.seasons + 1):
        rand = random.Random(season)
        first = datetime.date(2024 + season, 1, 1)
        folder = os.path.join(args.out, 'season%d' % season)
        for n in range(args.lists):
            observer = observers[n % len(observers)]
            area = areas[(n // len(observers)) % len(areas)]
            date = first + datetime.timedelta(days=(n * 7) % 365)
            start = b'%02d:%02d' % (5 + n % 4, (n * 13) % 60)
            picked = rand.sample(keys, rand.randint(5, 40))
            details = [k + (b',h,' if rand.random() < 0.2 else b',s,') +
                       (str(rand.randint(1, 30)).encode() if rand.random() < 0.5 else b'') + b',,' +
                       (str(rand.randint(1, 5)).encode() if rand.random() < 0.1 else b'') + b',' for k in picked]
            sub = os.path.join(folder, area.decode())
            os.makedirs(sub, exist_ok=True)
            name = '%s %s %d.lst' % (date.strftime('%d%m%Y'), observer.decode().split()[0], n)
            body = list_bytes(observer, area, date, start, details)
            with open(os.path.join(sub, name), 'wb') as f:
                f.write(body)
            if n % 50 == 7:  # mailed twice, the same bytes
                with open(os.path.join(sub, 'again ' + name), 'wb') as f:
                    f.write(body)
            if n % 50 == 19:  # a copy with a record more, mailed later
                more = details + [rand.choice(keys) + b',s,,,,']
                with open(os.path.join(sub, 'mended ' + name), 'wb') as f:
                    f.write(list_bytes(observer, area, date, start, more))


if __name__ == '__main__':
    main()
