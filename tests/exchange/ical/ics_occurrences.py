#!/usr/bin/env python3
"""Occurrence dates of every recurring VEVENT of an .ics file, as python-dateutil's rrule
computes them from DTSTART, RRULE and EXDATE: an independent check of the program's own
expansion. Prints one line per series: UID|local start times (ISO, space separated), over
the years given (default 10) from each series' start. Local times follow the TZ of the process."""
import sys
from datetime import datetime, timedelta, timezone
from dateutil import rrule


def unfold(text):
    lines = []
    for raw in text.replace('\r\n', '\n').split('\n'):
        if raw[:1] in (' ', '\t') and lines:
            lines[-1] += raw[1:]
        else:
            lines.append(raw)
    return [l for l in lines if l]


def split(line):
    head, _, value = line.partition(':')
    parts = head.split(';')
    params = dict(p.split('=', 1) for p in parts[1:] if '=' in p)
    return parts[0].upper(), params, value


def local_time(params, value):
    """A DATE, a date-time in the export's zone (TZID) or floating, or UTC, as naive local time."""
    if params.get('VALUE') == 'DATE' or len(value) == 8:
        return datetime.strptime(value[:8], '%Y%m%d'), True
    if value.endswith('Z'):
        utc = datetime.strptime(value[:15], '%Y%m%dT%H%M%S').replace(tzinfo=timezone.utc)
        return utc.astimezone().replace(tzinfo=None), False
    return datetime.strptime(value[:15], '%Y%m%dT%H%M%S'), False


def main():
    path = sys.argv[1]
    years = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    with open(path, encoding='utf-8') as f:
        lines = unfold(f.read())
    depth = 0
    event = None
    for line in lines:
        name, params, value = split(line)
        if name == 'BEGIN':
            depth += 1
            if value == 'VEVENT':
                event = {'exdate': [], 'depth': depth}
            continue
        if name == 'END':
            if value == 'VEVENT' and event is not None:
                emit(event, years)
                event = None
            depth -= 1
            continue
        if event is None or depth != event['depth']:
            continue
        if name == 'UID':
            event['uid'] = value
        elif name == 'DTSTART':
            event['start'] = local_time(params, value)
        elif name == 'RRULE':
            event['rrule'] = value
        elif name == 'EXDATE':
            for v in value.split(','):
                event['exdate'].append(local_time(params, v)[0])
        elif name == 'RECURRENCE-ID':
            event['change'] = True


def emit(event, years):
    if 'rrule' not in event or event.get('change'):
        return
    start, is_date = event['start']
    parts = [p for p in event['rrule'].split(';') if not p.startswith('UNTIL=')]
    until = None
    for p in event['rrule'].split(';'):
        if p.startswith('UNTIL='):
            until, until_is_date = local_time({}, p[6:])
            if until_is_date:
                until = until.replace(hour=23, minute=59, second=59)
    rule = rrule.rrulestr(';'.join(parts), dtstart=start)
    if until is not None:
        rule = rule.replace(until=until)
    end = start.replace(year=start.year + years) if not (start.month == 2 and start.day == 29) \
        else start + timedelta(days=365 * years + years // 4)
    excluded = set(event['exdate'])
    dates = [d for d in rule.between(start, end, inc=True) if d not in excluded]
    print(event['uid'] + '|' + ' '.join(d.isoformat() for d in dates))


if __name__ == '__main__':
    main()
