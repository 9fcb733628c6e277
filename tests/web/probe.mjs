import { serve, launch, openGame, consoleLines, waitFor } from './lib.mjs';
const { server, url } = await serve(process.argv[2]);
const browser = await launch();
const page = await openGame(browser, url);
await waitFor(page, () => window.Module && Module.calledRun);
await new Promise(r => setTimeout(r, 4000));
console.log(await consoleLines(page, ['scene', 'get window']));
await page.screenshot({ path: process.argv[3] });
await browser.close(); server.close();
