#!/usr/bin/env python3
"""Records classic-levels-1-3.rec again: the real game headless, through `--script -`, wins level 1,
loses level 2 (the swaps that clear least), retries and wins it, wins level 3 and goes home.

    bench/sessions/record-classic-levels-1-3.py BIN OUT.rec
"""
import json, shutil, subprocess, sys
class Game:
    def __init__(self, exe, datadir, record=None):
        shutil.rmtree(datadir, ignore_errors=True)
        args=[exe,'--headless','--data-dir',datadir,'--script','-']
        if record: args+=['--record',record]
        self.p=subprocess.Popen(args,stdin=subprocess.PIPE,stdout=subprocess.PIPE,text=True,bufsize=1)
        self.lines=[]
    def cmd(self,line):
        self.lines.append(line)
        self.p.stdin.write(line+'\n'); self.p.stdin.flush()
    def dump(self,what):
        self.cmd('dump '+what)
        first=self.p.stdout.readline()
        if first.strip()=='null': return None
        buf=[first]
        closer='}' if first.startswith('{') else ']'
        while True:
            l=self.p.stdout.readline()
            buf.append(l)
            if l.rstrip('\n')==closer: break
        return json.loads(''.join(buf))
    def shot(self,path): self.cmd('screenshot '+path)
    def close(self):
        self.cmd('quit'); self.p.stdin.close(); self.p.wait()
def xy(c): return (60*(c%7)+60, 580-60*(c//7))
def lines_after(k, a, b):
    k=k[:]; k[a],k[b]=k[b],k[a]
    n=0
    for c in (a,b):
        kind=k[c]
        if kind<0: continue
        r,col=divmod(c,7)
        h=1; x=col-1
        while x>=0 and k[r*7+x]==kind: h+=1; x-=1
        x=col+1
        while x<7 and k[r*7+x]==kind: h+=1; x+=1
        v=1; y=r-1
        while y>=0 and k[y*7+col]==kind: v+=1; y-=1
        y=r+1
        while y<8 and k[y*7+col]==kind: v+=1; y+=1
        n+= (h if h>=3 else 0) + (v if v>=3 else 0)
    return n
def moves(b):
    k=[ (c['kind'] if c['state']==1 and c.get('cube',0)==0 else -1-i) for i,c in enumerate(b['m_cell'])]
    out=[]
    for a in range(56):
        for bb in (a+1, a+7):
            if bb>=56 or (bb==a+1 and a%7==6): continue
            if k[a]<0 or k[bb]<0: continue
            n=lines_after(k,a,bb)
            if n: out.append((n,a,bb))
    return out
def board_layer(s):
    sc=s['scene']
    if not sc or sc['type']!='Scene': return None
    for c in sc['children']:
        if c['type']=='GamePlayingLayer': return c
def popup(layer): return any(c['tag']==102 for c in layer['children'])
def play_board(g, mode, log):
    while True:
        b=g.dump('board'); s=g.dump('scene')
        L=board_layer(s)
        if b is None or L is None: return
        if b['m_bGameOver'] or b['m_bLevelDone']: return
        if b['m_bBoardSettled'] and not popup(L) and not b['m_pKnife']:
            m=moves(b)
            if not m: g.cmd('wait 0.5'); continue
            m.sort()
            n,a,bb = m[-1] if mode=='win' else m[0]
            (x1,y1),(x2,y2)=xy(a),xy(bb)
            before=b['m_nMoves']
            g.cmd(f'drag {x1} {y1} {x2} {y2} 0.1')
            g.cmd('wait 0.5')
            log.append((a,bb,before))
        else:
            g.cmd('wait 0.25')
exe=sys.argv[1]; rec=sys.argv[2]
g=Game(exe,'/tmp/zindlemark-record-data',record=rec)
def top(s):
    sc=s['scene']
    return [c['type'] for c in sc['children']] if sc else []
def wait_for(pred, maxs=120):
    for i in range(maxs*4):
        s=g.dump('scene')
        if pred(s): return s
        g.cmd('wait 0.25')
    pass
def result(s): return 'CompletePlayingLayer' in top(s)
def on_board(s): return top(s)==['GamePlayingLayer'] and s['scene']['type']=='Scene'
def play(mode):
    wait_for(on_board)
    g.cmd('wait 1')
    log=[]; play_board(g,mode,log)
    b=g.dump('board'); print(mode, 'moves used', len(log), 'won', b and b['m_bLevelDone'], file=sys.stderr)
    # a loss may offer the revive: refuse it
    def settled(s):
        if result(s): return True
        L=board_layer(s)
        if L and any(c['type']=='WatchAdLayer' for c in L['children']+s['scene']['children']):
            return True
        return False
    s=wait_for(settled)
    if not result(s):
        pass
        return s
    g.cmd('wait 2')
g.cmd('wait 2'); g.cmd('tap 240 460'); g.cmd('wait 2'); g.cmd('tap 100 600')
play('win')
g.cmd('tap 360 290')          # next: level 2
s=play('lose')
pass
g.cmd('tap 330 285')          # replay level 2
play('win')
g.cmd('tap 360 290')          # next: level 3
play('win')
g.cmd('tap 120 290')          # home
g.cmd('wait 3')
pass
s=g.dump('scene'); print('end frame', s['frame'], top(s), file=sys.stderr)
g.close()

